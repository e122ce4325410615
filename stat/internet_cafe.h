#pragma once

#include "platform/process_names.h"

#include <QString>

/// File names of the internet-cafe management programs, joined by ":".
constexpr char cafeProcessNames[] =
    "BarClient.exe:barclient.exe:BarClientSafeCenter.exe:BarClientView.exe:BarMonitor.exe:BarRemoteSrv.exe:"
    "BCWeb.exe:CBGUARD.exe:clsmn.exe:cltupdate.exe:CoobarClient.exe:eyoorun.exe:LHClient.exe:LHProtect.exe:"
    "NetBarClient.exe:RzxClient.exe:RzxMon.exe:wxcltaidex.exe";

/// Whether the machine runs internet-cafe management software: true when some
/// other running process has a name from `cafeProcessNames`. Looks once per
/// process and keeps the answer; later calls return it unchanged. Any thread.
bool isInternetCafe();

/// Whether `snapshot` holds a process other than `snapshot.ownPid` whose
/// executable or program name equals one of `cafeProcessNames` exactly, letter
/// case included. No caching; does not block.
bool snapshotHasCafeProcess(const platform::ProcessNameSnapshot &snapshot);
