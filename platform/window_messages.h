#pragma once

#include <QtGlobal>

namespace platform {

/// Window message numbers. They keep the values of the Win32 messages they stand
/// for, so a Win32 native window can hand its messages through unchanged, while
/// other systems translate their events into the few they deliver (see
/// NativeWindow). Names differ from the Win32 macros so both can coexist.
namespace message {
constexpr quint32 Destroy = 0x0002;
constexpr quint32 Move = 0x0003; ///< lParam: client left and top (signed 16-bit each)
constexpr quint32 Size = 0x0005; ///< wParam: a SizeKind; lParam: client width and height
constexpr quint32 SetFocus = 0x0007;
constexpr quint32 KillFocus = 0x0008;
constexpr quint32 Paint = 0x000F;
constexpr quint32 Close = 0x0010;
constexpr quint32 EraseBackground = 0x0014;
constexpr quint32 CancelMode = 0x001F;
constexpr quint32 GetMinMaxInfo = 0x0024;
constexpr quint32 WindowPosChanging = 0x0046;
constexpr quint32 WindowPosChanged = 0x0047;
constexpr quint32 CopyData = 0x004A;
constexpr quint32 NcCalcSize = 0x0083;
constexpr quint32 NcHitTest = 0x0084; ///< lParam: screen point (signed 16-bit each); result: a hit-test code
constexpr quint32 NcPaint = 0x0085;
constexpr quint32 NcActivate = 0x0086;
constexpr quint32 NcMouseMove = 0x00A0; ///< lParam: screen point
constexpr quint32 NcUahDrawCaption = 0x00AE;
constexpr quint32 NcUahDrawFrame = 0x00AF;
constexpr quint32 KeyDown = 0x0100;
constexpr quint32 KeyUp = 0x0101;
constexpr quint32 Char = 0x0102;
constexpr quint32 SysKeyDown = 0x0104;
constexpr quint32 SysKeyUp = 0x0105;
constexpr quint32 SysChar = 0x0106;
constexpr quint32 Command = 0x0111;
constexpr quint32 SysCommand = 0x0112; ///< wParam: a system command (SysCommandClose, ...)
constexpr quint32 Timer = 0x0113;      ///< wParam: timer id
constexpr quint32 CtlColorEdit = 0x0133;
constexpr quint32 CtlColorStatic = 0x0138;
constexpr quint32 MouseMove = 0x0200; ///< lParam: client point (unsigned 16-bit each)
constexpr quint32 LButtonDown = 0x0201;
constexpr quint32 LButtonUp = 0x0202;
constexpr quint32 RButtonDown = 0x0204;
constexpr quint32 RButtonUp = 0x0205;
constexpr quint32 MButtonDown = 0x0207;
constexpr quint32 MButtonUp = 0x0208;
constexpr quint32 MouseWheel = 0x020A;
constexpr quint32 XButtonDown = 0x020B;
constexpr quint32 XButtonUp = 0x020C;
constexpr quint32 CaptureChanged = 0x0215;
constexpr quint32 Moving = 0x0216;
constexpr quint32 MouseHover = 0x02A1;
constexpr quint32 NcMouseLeave = 0x02A2;
constexpr quint32 MouseLeave = 0x02A3;
constexpr quint32 DpiChanged = 0x02E0;
/// First message number free for the program; messages at or above it are
/// "user messages" whose code is the offset from this number.
constexpr quint32 User = 0x0400;
} // namespace message

/// System commands carried in wParam of message::SysCommand (low four bits ignored).
constexpr quintptr SysCommandMinimize = 0xF020;
constexpr quintptr SysCommandClose = 0xF060;

/// Kinds of message::Size in wParam.
constexpr quintptr SizeRestored = 0;
constexpr quintptr SizeMinimized = 1;

/// Answers to message::NcHitTest.
namespace hit {
constexpr qintptr Transparent = -1; ///< the pointer passes through to what lies below
constexpr qintptr Nowhere = 0;
constexpr qintptr Client = 1;  ///< mouse messages go to the window
constexpr qintptr Caption = 2; ///< pressing drags the window
constexpr qintptr Left = 10;
constexpr qintptr Right = 11;
constexpr qintptr Top = 12;
constexpr qintptr TopLeft = 13;
constexpr qintptr TopRight = 14;
constexpr qintptr Bottom = 15;
constexpr qintptr BottomLeft = 16;
constexpr qintptr BottomRight = 17;
constexpr qintptr Border = 18;
} // namespace hit

/// Packs a point into an lParam: x in the low 16 bits, y in the next 16.
inline qintptr packPoint(int x, int y) {
    return static_cast<qintptr>((static_cast<quint32>(x) & 0xFFFFu) |
                                ((static_cast<quint32>(y) & 0xFFFFu) << 16));
}
/// x of a packed point read as unsigned (client points of mouse messages).
inline int pointXUnsigned(qintptr lParam) {
    return static_cast<int>(static_cast<quint32>(lParam) & 0xFFFFu);
}
/// y of a packed point read as unsigned.
inline int pointYUnsigned(qintptr lParam) {
    return static_cast<int>((static_cast<quint32>(lParam) >> 16) & 0xFFFFu);
}
/// x of a packed point read as signed (screen points, which may be negative).
inline int pointXSigned(qintptr lParam) {
    return static_cast<qint16>(static_cast<quint32>(lParam) & 0xFFFFu);
}
/// y of a packed point read as signed.
inline int pointYSigned(qintptr lParam) {
    return static_cast<qint16>((static_cast<quint32>(lParam) >> 16) & 0xFFFFu);
}

} // namespace platform
