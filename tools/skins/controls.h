/*
 * Declares one painter per installer control image, each returning a new QImage of the size noted
 * beside it; State picks the normal or hover look where a control has both.
 */
#pragma once

#include <QImage>

namespace skins {

enum class State { Normal, Hover };

QImage closeButton(State state);            ///< 46 × 46
QImage minimizeButton(State state);         ///< 46 × 46
QImage arrowButton(bool next, State state); ///< 66 × 66
QImage installButton(State state);          ///< 118 × 46, caption drawn by the program
QImage pathBox();                           ///< 708 × 46
QImage browseButton(State state);           ///< 32 × 32
QImage checkbox(bool checked, State state); ///< 17 × 17
QImage uninstallButton(State state);        ///< 122 × 40
QImage cancelButton(State state);           ///< 120 × 38
QImage noteFrame(State state);              ///< 470 × 77
// The skin table asks for 256 pixels.
QImage appIcon(int size);                   ///< square application icon

} // namespace skins
