#pragma once

#include <functional>

class QWidget;

// Runs open, which may show a modal window, and hands that window to inspect from inside its
// loop; the window is closed after inspect unless inspect did so. Returns whether a modal window
// appeared at all.
bool whileModal(const std::function<void()>& open, const std::function<void(QWidget*)>& inspect);
