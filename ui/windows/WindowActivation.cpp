// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/windows/WindowActivation.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, std::strlen(name), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

xcb_window_t rootOf(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_get_geometry_reply_t* reply =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    const xcb_window_t root = reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
    std::free(reply);
    return root;
}

void sendToRoot(xcb_connection_t* connection, xcb_window_t root,
                const xcb_client_message_event_t& event)
{
    xcb_send_event(connection, false, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
}

// The launch's time, which a startup id carries as "_TIME<n>" at its end; 0 when it does not.
uint32_t launchTime(const QByteArray& startupId)
{
    const qsizetype at = startupId.lastIndexOf("_TIME");
    bool ok = false;
    const uint32_t time = at < 0 ? 0 : startupId.mid(at + 5).toUInt(&ok);
    return ok ? time : 0;
}

// The startup-notification message that ends the launcher's feedback: "remove: ID=...", sent to
// the root window in pieces of 20 bytes with its terminating NUL.
void endStartupFeedback(xcb_connection_t* connection, xcb_window_t window, xcb_window_t root,
                        const QByteArray& startupId)
{
    QByteArray id;
    for (const char c : startupId) {
        if (c == '"' || c == '\\' || c == ' ')
            id += '\\';
        id += c;
    }
    const QByteArray message = "remove: ID=" + id + '\0';
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 8;
    event.window = window;
    event.type = atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(connection, "_NET_STARTUP_INFO");
    for (qsizetype at = 0; at < message.size(); at += 20) {
        std::memset(event.data.data8, 0, 20);
        std::memcpy(event.data.data8, message.constData() + at,
                    qMin<qsizetype>(20, message.size() - at));
        sendToRoot(connection, root, event);
        event.type = more;
    }
}

// Asks the window manager to activate the window as the launch asked for it at its time.
void requestActivation(xcb_connection_t* connection, xcb_window_t window, xcb_window_t root,
                       uint32_t time)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(connection, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 1; // from an application
    event.data.data32[1] = time;
    sendToRoot(connection, root, event);
}

// Qt's connection to the X server; none on another platform, the offscreen one included.
xcb_connection_t* x11Connection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Writes the atom value into the window's property, in place of what it held.
void putAtom(QWidget* window, const char* property, const char* value)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    const xcb_atom_t atomValue = atom(connection, value);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()),
                        atom(connection, property), XCB_ATOM_ATOM, 32, 1, &atomValue);
}

} // namespace

void bringForward(QWidget* window, const SingleInstance::Tokens& tokens)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    const bool wayland = QGuiApplication::platformName().startsWith(u"wayland");
    if (wayland && !tokens.activationToken.isEmpty())
        // Qt's Wayland shell hands the token from here to the compositor at the activation.
        qputenv("XDG_ACTIVATION_TOKEN", tokens.activationToken);
    window->activateWindow();
    // Used or refused, the token is spent; the commands the tool starts must not inherit it.
    if (wayland)
        qunsetenv("XDG_ACTIVATION_TOKEN");

    // Sent on Qt's own connection, after its map request, so the window manager knows the window.
    xcb_connection_t* connection = x11Connection();
    if (!connection || tokens.startupId.isEmpty())
        return;
    const auto id = xcb_window_t(window->winId());
    const xcb_window_t root = rootOf(connection, id);
    if (root == XCB_WINDOW_NONE)
        return;
    if (const uint32_t time = launchTime(tokens.startupId))
        requestActivation(connection, id, root, time);
    endStartupFeedback(connection, id, root, tokens.startupId);
    xcb_flush(connection);
}

void declareWindowType(QWidget* window)
{
    putAtom(window, "_NET_WM_WINDOW_TYPE",
            window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint)
                ? "_NET_WM_WINDOW_TYPE_NORMAL"
                : "_NET_WM_WINDOW_TYPE_DIALOG");
}

void demandAttentionOnMap(QWidget* window)
{
    putAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_DEMANDS_ATTENTION");
}

void setUrgencyHint(QWindow* window, bool urgent)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection || !window->handle())
        return;
    // The ICCCM's hints are nine numbers; Qt keeps its own in them, so they are changed in place.
    constexpr uint32_t UrgencyHint = 1 << 8;
    uint32_t hints[9] = {};
    const auto id = xcb_window_t(window->winId());
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, false, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9),
        nullptr);
    if (reply)
        std::memcpy(hints, xcb_get_property_value(reply),
                    std::min<std::size_t>(sizeof hints, xcb_get_property_value_length(reply)));
    std::free(reply);
    hints[0] = urgent ? hints[0] | UrgencyHint : hints[0] & ~UrgencyHint;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS,
                        32, 9, hints);
    xcb_flush(connection);
}

bool anotherProgramIsActive()
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, false, root, atom(connection, "_NET_ACTIVE_WINDOW"),
                         XCB_ATOM_WINDOW, 0, 1),
        nullptr);
    xcb_window_t active = XCB_WINDOW_NONE;
    if (reply && xcb_get_property_value_length(reply) == sizeof(active))
        active = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    std::free(reply);
    if (active == XCB_WINDOW_NONE)
        return false;
    const QWindowList windows = QGuiApplication::allWindows();
    return std::none_of(windows.cbegin(), windows.cend(), [active](const QWindow* window) {
        return window->handle() && window->winId() == active;
    });
}
