#pragma once
// "Nota de Compra já lançada": the notice shown while reading a purchase XML whose key is already in a live
// transaction; an administrator may ask to read it again.
#include <cstdint>

#include <QString>

#include "platform/core/DateTime.h"
#include "platform/widgets/BaseDialog.h"

class QCheckBox;
class QLabel;
class QPushButton;

class TfrmNFCompraRepetida : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TfrmNFCompraRepetida(QWidget *parent = nullptr);

    // True only when "Entendi" was pressed with the re-processing box ticked.
    static bool update(std::int32_t aTran, const QString &aChave, std::int32_t aCaixa, qz::DateTime aDataHora,
                       QWidget *parent = nullptr);
    // The NF-e number inside the key (positions 26 to 34); 0 when it is not a number.
    static std::int64_t NumeroNF(const QString &aChave);
    static QString Texto(std::int32_t aTran, const QString &aChave, std::int32_t aCaixa,
                         qz::DateTime aDataHora);

    QLabel *lbTitulo, *lbTexto;
    QCheckBox *cbReprocessar;
    QPushButton *btnEntendi;
};
