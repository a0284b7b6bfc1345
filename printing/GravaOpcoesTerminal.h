#pragma once
// Option pages that edit this terminal's print options store them in one step: the changes are written into
// gRecibo() and the list saved in the terminal's row; a row that cannot take them leaves the list in memory
// as the row holds it and raises, so that the page stays open and OK tries again.
#include <functional>

class TqzConfigRecibo;

void GravaOpcoesTerminal(const std::function<void(TqzConfigRecibo &)> &aAltera);
