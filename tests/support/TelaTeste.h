#pragma once
// Screen-size tests: one test of this program run again in a process of its own on an offscreen screen of a
// given size (the offscreen platform's screen is set once per process).
#include <QSize>
#include <QString>

namespace qz::test {

// Runs the tests aFiltro selects on a screen of aTela with aMarca set to "<width>x<height>" in their
// environment, so that they know they are that run. Empty when exactly one test ran and passed, else what
// the run printed.
QString rodaNaTela(QSize aTela, const char *aMarca, const QString &aFiltro, int aEsperaMs = 240000);

} // namespace qz::test
