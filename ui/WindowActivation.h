// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/SingleInstance.h"

class QWidget;

// Shows, raises and activates a top-level window for a launcher that started the tool again,
// passing on the launcher's token so that a window manager that prevents focus stealing lets
// the window take the focus, and ending the launcher's start-up feedback.
void bringForward(QWidget* window, const SingleInstance::Tokens& tokens);
