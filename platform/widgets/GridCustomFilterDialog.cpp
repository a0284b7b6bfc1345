/*
 * Edits one column's custom filter as an operator and up to two values. The operator box drives
 * the form: each change runs updateSecond(), which enables the value fields that the operator
 * uses, and filter() later relies on that state. Editar() ties it together by loading the caller's
 * filter before the dialog runs and copying the result back through a second callback.
 */
#include "platform/widgets/GridCustomFilterDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/widgets/GridTexts.h"

namespace qz::widgets {

namespace {
// The operators offered, in the filter dialog's order.
const ColumnFilter::Op kOffered[] = {
    ColumnFilter::Op::Equals,      ColumnFilter::Op::NotEquals,   ColumnFilter::Op::Less,
    ColumnFilter::Op::LessOrEqual, ColumnFilter::Op::Greater,     ColumnFilter::Op::GreaterOrEqual,
    ColumnFilter::Op::Like,        ColumnFilter::Op::NotLike,     ColumnFilter::Op::Between,
    ColumnFilter::Op::NotBetween,  ColumnFilter::Op::BeginsWith,  ColumnFilter::Op::NotBeginsWith,
    ColumnFilter::Op::EndsWith,    ColumnFilter::Op::NotEndsWith, ColumnFilter::Op::Contains,
    ColumnFilter::Op::NotContains, ColumnFilter::Op::IsBlank,     ColumnFilter::Op::IsNotBlank,
};
} // namespace

GridCustomFilterDialog::GridCustomFilterDialog(QWidget *parent)
    : BaseDialog(parent), m_op(new QComboBox(this)), m_value(new QLineEdit(this)),
      m_value2(new QLineEdit(this)), m_ok(new QPushButton(GridTexts::text("OK"), this)) {
    setWindowTitle(GridTexts::text("Custom Filter"));
    // Each item carries its operator as item data, so the order of the list is independent of the
    // enum's values.
    for (ColumnFilter::Op op : kOffered)
        m_op->addItem(GridTexts::text(ColumnFilter::opCaption(op)), int(op));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(GridTexts::text("Show rows where:"), this));
    auto *form = new QFormLayout;
    form->addRow(m_op);
    form->addRow(m_value);
    form->addRow(GridTexts::text("and"), m_value2);
    layout->addLayout(form);
    auto *hint = new QLabel(GridTexts::text("Use") + QStringLiteral(" _ ") +
                                GridTexts::text("to represent any single character") + QStringLiteral("\n") +
                                GridTexts::text("Use") + QStringLiteral(" % ") +
                                GridTexts::text("to represent any series of characters"),
                            this);
    layout->addWidget(hint);
    auto *buttons = new QHBoxLayout;
    auto *cancel = new QPushButton(GridTexts::text("Cancel"), this);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    m_ok->setDefault(true);
    setConfirmButton(m_ok);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_op, &QComboBox::currentIndexChanged, this, [this] { updateSecond(); });
    // The items were added before the connection was made, so the first state has to be set by
    // hand.
    updateSecond();
}

void GridCustomFilterDialog::setColumnCaption(const QString &caption) {
    m_caption = caption;
    setWindowTitle(GridTexts::text("Custom Filter") + QStringLiteral(" - ") + caption);
}

void GridCustomFilterDialog::updateSecond() {
    const auto op = ColumnFilter::Op(m_op->currentData().toInt());
    const bool two = op == ColumnFilter::Op::Between || op == ColumnFilter::Op::NotBetween;
    // The blank tests compare with nothing, so they leave both fields disabled.
    const bool none = op == ColumnFilter::Op::IsBlank || op == ColumnFilter::Op::IsNotBlank;
    m_value2->setEnabled(two);
    m_value->setEnabled(!none);
}

// Only a custom filter is loaded. For another kind a new dialog keeps its first operator and empty
// values.
void GridCustomFilterDialog::setFilter(const ColumnFilter &filter) {
    if (filter.kind == ColumnFilter::Kind::Custom) {
        // findData() gives -1 for an operator that is not offered; max() turns that into entry 0,
        // Equals.
        m_op->setCurrentIndex(std::max(0, m_op->findData(int(filter.op))));
        m_value->setText(filter.operand);
        m_value2->setText(filter.operand2);
    }
    // setCurrentIndex() signals only a real change, so loading Equals into a new dialog would not
    // refresh the fields by itself.
    updateSecond();
}

ColumnFilter GridCustomFilterDialog::filter() const {
    ColumnFilter f;
    f.kind = ColumnFilter::Kind::Custom;
    f.op = ColumnFilter::Op(m_op->currentData().toInt());
    f.operand = m_value->text();
    // A disabled field may still hold old text. After switching from Between 1 and 5 to Equals,
    // the 5 stays in the field but does not reach the filter.
    if (m_value2->isEnabled()) f.operand2 = m_value2->text();
    return f;
}

// The caller's filter is written only in the second callback, from the dialog's final state.
bool GridCustomFilterDialog::Editar(QWidget *parent, const QString &caption, ColumnFilter &filter) {
    return editWith<GridCustomFilterDialog>(
        parent,
        [&](GridCustomFilterDialog &d) {
            d.setColumnCaption(caption);
            d.setFilter(filter);
        },
        [&](GridCustomFilterDialog &d) { filter = d.filter(); });
}

} // namespace qz::widgets
