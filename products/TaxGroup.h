#pragma once
// The product's tax outside Brazil, as the editor's " TAX " group shows it: the chosen tax by name, the
// store's default tax, or no tax. A product that follows the default keeps no tax of its own, so every
// reader that falls back on the default for an empty tax_id sells it with the default.
#include <cstdint>
#include <optional>

#include <QGroupBox>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;
namespace qz::db {
class Database;
class Dataset;
} // namespace qz::db

namespace qz::products {

class TaxGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TaxGroup(QWidget *parent = nullptr);

    // The row's tax_id (null: none of its own), tax_def and NoTax.
    void Mostra(db::Dataset &aRow);
    void Passa(db::Dataset &aRow) const;

    std::optional<std::uint32_t> TaxId() const { return FTaxId; }
    // A tax chosen in the picker: the product's own from now on.
    void Escolhe(std::uint32_t aTaxId);
    // The name shown: the product's own tax, else the store's default unless it has no tax.
    void AtualizaNome();
    // The name of a stored tax; empty when there is none of that number.
    static QString NomeTaxa(db::Database &aDb, std::uint32_t aTaxId);

    QLineEdit *edTaxa;
    QToolButton *btTaxa;
    QPushButton *lkTaxaPadrao;
    QCheckBox *cbSeguirTaxa;
    QCheckBox *cbSemTaxa;

private:
    std::optional<std::uint32_t> FTaxId;
};

} // namespace qz::products
