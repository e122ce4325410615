#pragma once

#include <QString>
#include <QStringList>

/// Splits a command line into arguments. Blanks outside quotes separate
/// arguments; a quoted pair "" never yields an empty argument; three quotes in a
/// row stand for one literal quote; backslashes escape a following quote the way
/// joinCommandLine writes them (2n backslashes + quote: n backslashes and a
/// quote that opens or closes; 2n+1: n backslashes and a literal quote).
/// Pure; any thread.
QStringList splitCommandLine(const QString &commandLine);

/// Builds a command line from a program path and its arguments such that
/// splitCommandLine gives the program and the non-empty arguments back. The
/// program (when not empty) is quoted when it holds blanks and written with
/// native separators; every argument follows one space, quoted when empty or
/// holding blanks, with quotes escaped by backslashes. An empty program makes the
/// result start with a space. Pure; any thread.
QString joinCommandLine(const QString &program, const QStringList &arguments);
