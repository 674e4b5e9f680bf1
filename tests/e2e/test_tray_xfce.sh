#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# The real Xfce panel, whose notification area serves D-Bus items and XEmbed icons alike,
# started three seconds after the tool, killed and started again. The icon goes to it as a D-Bus
# item, one dish and no second icon beside it; with "Autotray" the window hides once the panel is
# up; a double click on the icon restores it; the lost panel brings a hidden window back; the
# returning panel gets the item again; the panel draws the icon's menu, and its Exit ends the
# tool.
source "$(dirname "$0")/lib.sh"
command -v xfce4-panel >/dev/null || fail "xfce4-panel is missing (scripts/install-deps.sh installs it)"

start_xvfb
start_session_bus
mkdir -p "$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml"
# One panel along the top edge with the notification area alone.
cat >"$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="size" type="uint" value="28"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
XML
printf '[Quillstead]\nAutoTray=1\n' >"$XDG_CONFIG_HOME/Quillstead.ini"

# Starts the panel in a process group of its own, with the helpers it starts; sets PANEL_GROUP.
start_panel() {
    HOME=$WORK XDG_CACHE_HOME=$WORK/cache NO_AT_BRIDGE=1 \
        "${WITH_STORY[@]}" setsid xfce4-panel --disable-wm-check >"$WORK/panel.log" 2>&1 &
    PANEL_GROUP=$!
    groups+=("$PANEL_GROUP")
}

# Whether the panel shows a single dish, no wider or higher than the panel.
one_dish() {
    local box width height
    box=$(dish_in_panel)
    [ -n "$box" ] || return 1
    IFS='x+' read -r width height _ <<<"$box"
    [ "$width" -le 28 ] && [ "$height" -le 28 ]
}

# Whether the panel has a pop-up menu open: the notification area draws it in the process that
# runs the panel's plugins.
panel_menu_open() {
    local w
    for w in $(xdotool search --onlyvisible --class 'xfce4-panel|wrapper-2.0' 2>/dev/null); do
        grep -q 'Override Redirect State: yes' <<<"$(xwininfo -id "$w")" && return 0
    done
    return 1
}

start_app
MAIN=$(wait_for_main_window)
sleep 3
is_mapped "$MAIN" || fail "Autotray hid the main window with no panel to restore it from"
start_panel
wait_until 20 tool_registered || fail "the icon did not register with the late panel: $(cat "$WORK/panel.log")"
wait_until 10 not is_mapped "$MAIN" || fail "Autotray did not hide once the panel came up"
wait_until 10 one_dish || fail "the panel does not show one dish: $(dish_in_panel)"

click_dish 1 2
wait_until 5 is_mapped "$MAIN" || fail "a double click on the panel's icon did not restore the main window"
menu_bar "$MAIN" Right Return
wait_until 5 not is_mapped "$MAIN" || fail "Hide did not hide the main window"

kill -KILL -- "-$PANEL_GROUP"
wait "$PANEL_GROUP" 2>/dev/null || true
wait_until 10 is_mapped "$MAIN" || fail "the main window stayed hidden when the panel died"
start_panel
wait_until 20 tool_registered || fail "the icon did not register with the restarted panel"
wait_until 10 one_dish || fail "the restarted panel does not show one dish: $(dish_in_panel)"
menu_bar "$MAIN" Right Return
wait_until 5 not is_mapped "$MAIN" || fail "Hide did not hide once the panel was back"

click_dish 3
wait_until 5 panel_menu_open || fail "the panel did not open the icon's menu"
xdotool key Up Return
expect_status_0 "$APP_PID"
echo "PASS"
