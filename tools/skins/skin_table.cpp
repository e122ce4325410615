/*
 * Lists every skin the tool writes, in write order: its file name under res/, the exact size its
 * painter must produce, the PNG kind to store it as, and a lambda that paints it. main checks each
 * painted size against this table before writing, and the overview sheet later loads these same
 * files by name.
 */
#include "tools/skins/skin_table.h"

#include "tools/skins/backgrounds.h"
#include "tools/skins/controls.h"

namespace skins {

// The sizes repeat those noted beside each painter in controls.h; a painter returning another size
// makes main report the file and skip writing it.
std::vector<Skin> skinTable() {
    // Lambdas that pass a state capture these copies by value with [=]; the others capture
    // nothing.
    const State N = State::Normal, H = State::Hover;
    // Most skins are RGBA; checkboxes and the uninstall and cancel buttons are 4-bit palette, the
    // survey background and the hover note frame 8-bit palette, and the normal note frame grey
    // with alpha.
    const PngKind rgba = PngKind::Rgba, p4 = PngKind::Palette4, p8 = PngKind::Palette8;
    return {
        {"rc_bg.png", {1000, 656}, rgba, [] { return largeBackground(0); }},
        {"rc_bg1.png", {1000, 656}, rgba, [] { return largeBackground(1); }},
        {"rc_bg2.png", {1000, 656}, rgba, [] { return largeBackground(2); }},
        {"rc_bg_simple.png", {484, 354}, rgba, [] { return smallBackground(); }},
        {"rc_btn_close_normal.png", {46, 46}, rgba, [=] { return closeButton(N); }},
        {"rc_btn_close_hover.png", {46, 46}, rgba, [=] { return closeButton(H); }},
        {"rc_btn_minimize_normal.png", {46, 46}, rgba, [=] { return minimizeButton(N); }},
        {"rc_btn_minimize_hover.png", {46, 46}, rgba, [=] { return minimizeButton(H); }},
        {"rc_btn_nxt_normal.png", {66, 66}, rgba, [=] { return arrowButton(true, N); }},
        {"rc_btn_nxt_hover.png", {66, 66}, rgba, [=] { return arrowButton(true, H); }},
        {"rc_btn_pre_normal.png", {66, 66}, rgba, [=] { return arrowButton(false, N); }},
        {"rc_btn_pre_hover.png", {66, 66}, rgba, [=] { return arrowButton(false, H); }},
        {"install_btn_normal.png", {118, 46}, rgba, [=] { return installButton(N); }},
        {"install_btn_hover.png", {118, 46}, rgba, [=] { return installButton(H); }},
        {"edit_bg.png", {708, 46}, rgba, [] { return pathBox(); }},
        {"scan_normal.png", {32, 32}, rgba, [=] { return browseButton(N); }},
        {"scan_hover.png", {32, 32}, rgba, [=] { return browseButton(H); }},
        {"checkbox_normal.png", {17, 17}, p4, [=] { return checkbox(false, N); }},
        {"checkbox_hover.png", {17, 17}, p4, [=] { return checkbox(false, H); }},
        {"checkbox_checknormal.png", {17, 17}, p4, [=] { return checkbox(true, N); }},
        {"checkbox_checkhover.png", {17, 17}, p4, [=] { return checkbox(true, H); }},
        {"uninstall_normal.png", {122, 40}, p4, [=] { return uninstallButton(N); }},
        {"uninstall_hover.png", {122, 40}, p4, [=] { return uninstallButton(H); }},
        {"uninstall_cancel_normal.png", {120, 38}, p4, [=] { return cancelButton(N); }},
        {"uninstall_cancel_hover.png", {120, 38}, p4, [=] { return cancelButton(H); }},
        {"report_bg.png", {594, 444}, p8, [] { return surveyBackground(); }},
        {"otherReason_edit_normal.png", {470, 77}, PngKind::GreyAlpha, [=] { return noteFrame(N); }},
        {"otherReason_edit_hover.png", {470, 77}, p8, [=] { return noteFrame(H); }},
        {"icon.png", {256, 256}, rgba, [] { return appIcon(256); }},
    };
}

} // namespace skins
