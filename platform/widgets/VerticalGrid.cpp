/*
 * Shows fields of a dataset one below the other, with the captions in the vertical header and the
 * values in a single column. The model reads and writes the fields directly and holds only the
 * decoded pictures itself. The delegate creates the editors and sends each change through setData,
 * which writes the field and then emits the grid's valueEdited. Nothing here listens to the
 * dataset, so a change made elsewhere shows reliably only after refreshValues.
 */
#include "platform/widgets/VerticalGrid.h"

#include <algorithm>
#include <exception>

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

namespace qz::widgets {

using Kind = VerticalGridRow::Kind;

// The table model behind the grid, with one row per VerticalGridRow. The dataset is only borrowed:
// it must stay alive until reset puts another one or null in its place. Without a dataset the
// cells are empty and setData refuses.
class VerticalGridModel : public QAbstractTableModel {
public:
    explicit VerticalGridModel(VerticalGrid &grid) : QAbstractTableModel(&grid), m_grid(grid) {}

    void reset(db::Dataset *dataset, std::vector<VerticalGridRow> rows) {
        beginResetModel();
        m_dataset = dataset;
        m_rows = std::move(rows);
        // Read within the reset, because painting looks up m_pictures by row and the two vectors
        // must have the same length by then.
        readPictures();
        endResetModel();
    }
    void refresh() {
        readPictures();
        // An empty grid has no last row to name in the signal.
        if (!m_rows.empty()) emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, 0));
    }
    const std::vector<VerticalGridRow> &rows() const { return m_rows; }
    const QImage &picture(int row) const { return m_pictures[size_t(row)]; }
    // With a font height of 16 a memo row gets 58 pixels (3 * 16 + 10) and a text row 26; a
    // picture row has 96 whatever the font.
    int rowHeight(int row) const {
        const int line = m_grid.fontMetrics().height();
        switch (m_rows[size_t(row)].kind) {
        case Kind::Memo:
            return line * 3 + 10;
        case Kind::Picture:
            return 96;
        default:
            return line + 10;
        }
    }

    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 1; }

    Qt::ItemFlags flags(const QModelIndex &i) const override {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (!i.isValid()) return f;
        switch (m_rows[size_t(i.row())].kind) {
        case Kind::Text:
        case Kind::Memo:
            return f | Qt::ItemIsEditable;
        case Kind::Boolean:
            return f | Qt::ItemIsUserCheckable;
        case Kind::Picture:
            return f;
        }
        return f;
    }

    QVariant data(const QModelIndex &i, int role) const override {
        if (!i.isValid() || !m_dataset) return {};
        const VerticalGridRow &r = m_rows[size_t(i.row())];
        // QStyledItemDelegate returns this hint as it is instead of measuring the content, and the
        // vertical header sizes the rows by it.
        if (role == Qt::SizeHintRole) return QSize(-1, rowHeight(i.row()));
        db::Field f = m_dataset->field(r.field);
        switch (r.kind) {
        case Kind::Text:
        case Kind::Memo:
            if (role == Qt::DisplayRole || role == Qt::EditRole) return f.asString();
            if (role == Qt::TextAlignmentRole)
                return int(Qt::AlignLeft | (r.kind == Kind::Memo ? Qt::AlignTop : Qt::AlignVCenter));
            break;
        case Kind::Boolean:
            if (role == Qt::CheckStateRole) return f.asBool() ? Qt::Checked : Qt::Unchecked;
            break;
        case Kind::Picture:
            // The delegate paints the picture itself, so the model gives no value for it.
            break;
        }
        return {};
    }

    bool setData(const QModelIndex &i, const QVariant &value, int role) override {
        if (!i.isValid() || !m_dataset) return false;
        const VerticalGridRow &r = m_rows[size_t(i.row())];
        try {
            db::Field f = m_dataset->field(r.field);
            if ((r.kind == Kind::Text || r.kind == Kind::Memo) && role == Qt::EditRole) {
                // Unchanged text counts as accepted without a write or a signal. This happens when
                // an editor closes and commits once more what its last keystroke already stored.
                if (f.asString() == value.toString()) return true;
                f.setString(value.toString());
            } else if (r.kind == Kind::Boolean && role == Qt::CheckStateRole) {
                f.setBool(value.toInt() == Qt::Checked);
            } else {
                return false;
            }
        } catch (const std::exception &) {
            // A row not in edit state takes nothing; the cell shows the stored value again.
            return false;
        }
        emit dataChanged(i, i);
        // Emitted after the write, so a listener that reads the field gets the new value.
        emit m_grid.valueEdited(r.field);
        return true;
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Vertical || section < 0 || section >= int(m_rows.size())) return {};
        if (role == Qt::DisplayRole) return m_rows[size_t(section)].caption;
        return {};
    }

private:
    void readPictures() {
        // Rows of other kinds get a null image too, so that picture can index by row. Bytes that
        // are no readable image also give a null one, which paint skips.
        m_pictures.assign(m_rows.size(), QImage());
        if (!m_dataset) return;
        for (size_t r = 0; r < m_rows.size(); ++r)
            if (m_rows[r].kind == Kind::Picture)
                m_pictures[r] = QImage::fromData(m_dataset->field(m_rows[r].field).asBytes());
    }

    VerticalGrid &m_grid;
    db::Dataset *m_dataset = nullptr;
    std::vector<VerticalGridRow> m_rows;
    std::vector<QImage> m_pictures;
};

namespace {

// Each keystroke is committed, so that the row holds what the cell shows even while it is being edited.
class VerticalGridDelegate : public QStyledItemDelegate {
public:
    explicit VerticalGridDelegate(VerticalGridModel &model, QObject *parent)
        : QStyledItemDelegate(parent), m_model(model) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &i) const override {
        const VerticalGridRow &r = m_model.rows()[size_t(i.row())];
        // commitData is a non-const signal and createEditor a const method, hence the cast.
        auto *self = const_cast<VerticalGridDelegate *>(this);
        if (r.kind == Kind::Memo) {
            auto *ed = new QPlainTextEdit(parent);
            ed->setFrameShape(QFrame::NoFrame);
            // textChanged also fires when setEditorData fills the memo; setData then finds the
            // same text and writes nothing.
            connect(ed, &QPlainTextEdit::textChanged, self, [self, ed] { emit self->commitData(ed); });
            return ed;
        }
        auto *ed = new QLineEdit(parent);
        ed->setFrame(false);
        // textEdited fires for the user's input only, so filling the editor with setText commits
        // nothing.
        connect(ed, &QLineEdit::textEdited, self, [self, ed] { emit self->commitData(ed); });
        return ed;
    }

    void setEditorData(QWidget *editor, const QModelIndex &i) const override {
        const VerticalGridRow &r = m_model.rows()[size_t(i.row())];
        const QString text = i.data(Qt::EditRole).toString();
        if (auto *ed = qobject_cast<QLineEdit *>(editor)) {
            // A stored text longer than the limit must not be cut by merely opening it: with
            // maxLength 10 and 14 characters stored, the limit becomes 14. It is set before the
            // text because QLineEdit truncates to it.
            if (r.maxLength > 0) ed->setMaxLength(std::max(r.maxLength, int(text.size())));
            // Each stored keystroke comes back here through dataChanged. Setting the same text
            // again would move the cursor to the end while the user types in the middle.
            if (ed->text() != text) ed->setText(text);
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(editor)) {
            if (memo->toPlainText() != text) memo->setPlainText(text);
        }
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &i) const override {
        // The base class draws the background and selection first; the picture goes on top.
        QStyledItemDelegate::paint(painter, option, i);
        const VerticalGridRow &r = m_model.rows()[size_t(i.row())];
        if (r.kind != Kind::Picture) return;
        const QImage &img = m_model.picture(i.row());
        if (img.isNull()) return;
        // A cell of 300 by 96 with an inset of 20 leaves an area of 272 by 88.
        const QRect area = option.rect.adjusted(r.pictureInset + 4, 4, -4, -4);
        if (area.width() <= 0 || area.height() <= 0) return;
        // A picture that fits keeps its size, and a larger one shrinks in proportion: 400 by 176
        // in an area of 272 by 88 becomes 200 by 88. It is then drawn at the left, centred
        // vertically.
        const QImage shown = img.size().boundedTo(area.size()) == img.size()
                                 ? img
                                 : img.scaled(area.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter->drawImage(QPoint(area.left(), area.top() + (area.height() - shown.height()) / 2), shown);
    }

private:
    VerticalGridModel &m_model;
};

} // namespace

VerticalGrid::VerticalGrid(QWidget *parent) : QTableView(parent), m_model(new VerticalGridModel(*this)) {
    setModel(m_model);
    setItemDelegate(new VerticalGridDelegate(*m_model, this));
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    verticalHeader()->setSectionsClickable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // With CurrentChanged a text or memo row opens its editor as soon as it becomes the current
    // one.
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setWordWrap(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

VerticalGrid::~VerticalGrid() = default;

void VerticalGrid::setDataset(db::Dataset *dataset, std::vector<VerticalGridRow> rows) {
    m_model->reset(dataset, std::move(rows));
}

// The first row with that field, ignoring case, or -1; the methods that take a field name rely on
// the -1 to pass over unknown names.
int VerticalGrid::rowOf(const QString &field) const {
    const auto &rows = m_model->rows();
    for (size_t r = 0; r < rows.size(); ++r)
        if (rows[r].field.compare(field, Qt::CaseInsensitive) == 0) return int(r);
    return -1;
}

const std::vector<VerticalGridRow> &VerticalGrid::rows() const {
    return m_model->rows();
}

void VerticalGrid::setRowVisible(const QString &field, bool visible) {
    const int r = rowOf(field);
    if (r >= 0) setRowHidden(r, !visible);
}

bool VerticalGrid::rowVisible(const QString &field) const {
    const int r = rowOf(field);
    return r >= 0 && !isRowHidden(r);
}

// The rectangle is in viewport coordinates, so it moves with scrolling; it is empty for an unknown
// or hidden row.
QRect VerticalGrid::rowRect(const QString &field) const {
    const int r = rowOf(field);
    if (r < 0 || isRowHidden(r)) return {};
    return visualRect(m_model->index(r, 0));
}

void VerticalGrid::refreshValues() {
    m_model->refresh();
}

// The height that shows all visible rows without scrolling: the frame at top and bottom, and for
// each row the larger of its present height and what the header asks for.
int VerticalGrid::contentHeight() const {
    int h = 2 * frameWidth();
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (!isRowHidden(r)) h += std::max(rowHeight(r), verticalHeader()->sectionSizeHint(r));
    return h;
}

} // namespace qz::widgets
