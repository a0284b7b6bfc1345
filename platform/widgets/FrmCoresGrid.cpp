/*
 * Edits column colours in an in-memory table, m_mt, and shows them in a grid widget refilled from
 * it after each load or change. load() fills the table, chooseColor() asks for a colour,
 * setColor() writes it to the record, and editar() runs the dialog and saves entries() once
 * confirmed. Grid row r stands for the r-th record in the table's order, and setColor() relies on
 * that match.
 */
#include "platform/widgets/FrmCoresGrid.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/db/MemTable.h"

using qz::widgets::CoresGridStore;

const std::vector<QColor> &TfrmCoresGrid::customColors() {
    // The position here is the slot number that chooseColor() fills in the colour dialog.
    static const std::vector<QColor> colors{{255, 0, 0},    {204, 75, 49},  {62, 120, 179}, {0, 0, 255},
                                            {0, 128, 0},    {77, 160, 125}, {255, 255, 0},  {233, 182, 101},
                                            {138, 83, 159}, {0, 0, 0}};
    return colors;
}

TfrmCoresGrid::TfrmCoresGrid(QWidget *parent)
    : BaseDialog(parent), grid(new QTableWidget(0, 2, this)),
      btnOk(new QPushButton(QStringLiteral("OK - F2"), this)),
      btnCancelar(new QPushButton(QStringLiteral("&Cancelar"), this)),
      m_mt(std::make_unique<qz::db::MemTable>(QStringLiteral("MT"))) {
    setWindowTitle(QStringLiteral("Cadastro de cores do Grid para visualização"));
    auto *layout = new QVBoxLayout(this);
    auto *hint =
        new QLabel(QStringLiteral("Selecione a coluna do Grid que você deseja alterar e escolha a opção de "
                                  "cor que melhor se encaixa ao seu dia a dia."),
                   this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels({QStringLiteral("Coluna"), QStringLiteral("Cor da Fonte")});
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    // Cells take no typing; a double click on either column opens the colour choice for its row.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(grid);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancelar);
    layout->addLayout(buttons);
    setConfirmButton(btnOk);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { chooseColor(row); });
    m_mt->addField(QStringLiteral("Coluna"), qz::db::FieldType::WideString, 30);
    m_mt->addField(QStringLiteral("Cor"), qz::db::FieldType::WideString, 30);
    // Records are walked in the order of this index, which is what sorts the rows by column name.
    m_mt->setIndexFields(QStringLiteral("Coluna"));
    // load() does not open the table itself, so it has to be open from here on.
    m_mt->open();
    resize(420, 360);
}

// Defined here because the header only declares MemTable, and unique_ptr needs the complete type
// to delete it.
TfrmCoresGrid::~TfrmCoresGrid() = default;

void TfrmCoresGrid::load(CoresGridStore &store, const QString &form, const QString &gridName,
                         const QString &columns) {
    // Emptied first, so a second load() replaces the rows instead of adding to them.
    m_mt->emptyTable();
    const auto stored = store.load(form, gridName);
    auto add = [&](const QString &coluna, const QString &cor) {
        m_mt->append();
        m_mt->field(QStringLiteral("Coluna")).setString(coluna);
        m_mt->field(QStringLiteral("Cor")).setString(cor);
        m_mt->post();
    };
    if (stored.empty()) {
        // The '\r' is removed so that lists with Windows line ends work too: "Nome\r\n\r\nValor"
        // gives two rows. Trimming serves only the blank test; a name keeps its outer spaces.
        for (const QString &line : columns.split(u'\n'))
            if (const QString c = QString(line).remove(u'\r'); !c.trimmed().isEmpty()) add(c, QString());
    } else {
        for (const auto &e : stored)
            add(e.coluna, e.cor);
    }
    fillGrid();
}

std::vector<CoresGridStore::Entry> TfrmCoresGrid::entries() {
    std::vector<CoresGridStore::Entry> out;
    // Moves the table's cursor and leaves it at the end, so code that needs a given record must
    // position again, as setColor() does.
    for (m_mt->first(); !m_mt->eof(); m_mt->next())
        out.push_back({m_mt->field(QStringLiteral("Coluna")).asString(),
                       m_mt->field(QStringLiteral("Cor")).asString()});
    return out;
}

void TfrmCoresGrid::fillGrid() {
    const auto rows = entries();
    // The grid owns its items: setItem() deletes the one it replaces, and a lower row count
    // deletes those beyond it.
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        grid->setItem(r, 0, new QTableWidgetItem(rows[size_t(r)].coluna));
        auto *color = new QTableWidgetItem(rows[size_t(r)].cor);
        // A row without a colour keeps the default font colour and gets no swatch.
        if (!rows[size_t(r)].cor.isEmpty()) {
            color->setForeground(QColor(rows[size_t(r)].cor));
            color->setIcon([&] {
                QPixmap swatch(12, 12);
                swatch.fill(QColor(rows[size_t(r)].cor));
                return QIcon(swatch);
            }());
        }
        grid->setItem(r, 1, color);
    }
}

void TfrmCoresGrid::setColor(int row, const QColor &color) {
    // Counts forward from the first record. With three records, row 3 moves three times, reaches
    // the end, and the call changes nothing.
    m_mt->first();
    for (int i = 0; i < row && !m_mt->eof(); ++i)
        m_mt->next();
    if (m_mt->eof()) return;
    m_mt->edit();
    // name() gives "#rrggbb", which QColor reads back in fillGrid(); an invalid colour clears the
    // entry.
    m_mt->field(QStringLiteral("Cor")).setString(color.isValid() ? color.name() : QString());
    m_mt->post();
    fillGrid();
}

void TfrmCoresGrid::chooseColor(int row) {
    // Qt shares the custom colours among all colour dialogs of the application, so they are set
    // again before each use.
    for (int i = 0; i < int(customColors().size()); ++i)
        QColorDialog::setCustomColor(i, customColors()[size_t(i)]);
    const QString current = grid->item(row, 1) ? grid->item(row, 1)->text() : QString();
    const QColor chosen = QColorDialog::getColor(current.isEmpty() ? QColor(Qt::black) : QColor(current),
                                                 this, QStringLiteral("Cor da Fonte"));
    // Cancelling the colour dialog returns an invalid colour, and the row stays as it was.
    if (chosen.isValid()) setColor(row, chosen);
}

bool TfrmCoresGrid::editar(CoresGridStore &store, const QString &form, const QString &gridName,
                           const QString &columns, QWidget *parent) {
    std::vector<CoresGridStore::Entry> rows;
    const bool ok = editWith<TfrmCoresGrid>(
        parent, [&](TfrmCoresGrid &d) { d.load(store, form, gridName, columns); },
        [&](TfrmCoresGrid &d) { rows = d.entries(); });
    // Saves the copy taken by the second callback; when the dialog is not confirmed, the store is
    // left untouched.
    if (ok) store.save(form, gridName, rows);
    return ok;
}
