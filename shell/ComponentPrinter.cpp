/*
 * Keeps the grid links of a form and previews one of them, through the installed previewer or else
 * the grid's own preview. The previewer is shared by all printers of the program.
 */
#include "shell/ComponentPrinter.h"

#include <utility>

namespace {
TComponentPrinter::Previewer &PreviewerAtual() {
    static TComponentPrinter::Previewer previewer;
    return previewer;
}
} // namespace

TComponentPrinter::TLink *TComponentPrinter::FindLink(const QString &nome) {
    for (auto &link : FLinks)
        if (link->Nome == nome) return link.get();
    return nullptr;
}

TComponentPrinter::TLink &TComponentPrinter::AddLink(qz::widgets::DataGrid &grid, const QString &nome) {
    // Each link has its own allocation, so the returned reference stays valid as the vector grows.
    // Names are not checked for duplicates; FindLink returns the first.
    FLinks.push_back(std::make_unique<TLink>(TLink{nome, &grid}));
    return *FLinks.back();
}

void TComponentPrinter::Preview(TLink &link) {
    if (!link.Grid) return;
    if (PreviewerAtual())
        PreviewerAtual()(link, PreviewCaption);
    else
        link.Grid->printPreview();
}

TComponentPrinter::Previewer TComponentPrinter::SetPreviewer(Previewer previewer) {
    // Hands back the previous previewer, so a caller can restore it.
    return std::exchange(PreviewerAtual(), std::move(previewer));
}
