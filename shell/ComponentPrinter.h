#pragma once
// The printer of a form's grids: one link per grid, found again by its name, and the modal print preview
// of a link. Tests install a previewer in place of the modal preview.
#include <functional>
#include <memory>
#include <vector>

#include <QPointer>
#include <QString>

#include "platform/widgets/DataGrid.h"

class TComponentPrinter {
public:
    struct TLink {
        QString Nome;
        QPointer<qz::widgets::DataGrid> Grid;
    };
    using Previewer = std::function<void(TLink &link, const QString &caption)>;

    QString PreviewCaption = QStringLiteral("Visualização de Impressão");

    TLink *FindLink(const QString &nome);
    TLink &AddLink(qz::widgets::DataGrid &grid, const QString &nome);
    int LinkCount() const { return int(FLinks.size()); }
    // Nothing when the link's grid is gone.
    void Preview(TLink &link);

    // An empty previewer brings the real preview back.
    static Previewer SetPreviewer(Previewer previewer);

private:
    std::vector<std::unique_ptr<TLink>> FLinks;
};
