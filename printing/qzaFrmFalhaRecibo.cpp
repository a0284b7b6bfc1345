/*
 * Prints a transaction's receipt and turns a failure into text the user can read and act on.
 * ImprimeReciboOuFalha does the printing, and its result, where an empty string means success,
 * passes straight to the panel's Mostra. The panel keeps the transaction so that its button can
 * print again, and the dialog wraps the same panel for callers that need a window.
 */
#include "printing/qzaFrmFalhaRecibo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/qzDebugLog.h"
#include "printing/qzaDMComp.h"

// Exceptions derived from std::exception are logged and returned as their message; one of another
// kind would still reach the caller.
QString ImprimeReciboOuFalha(const QString &aTran) {
    try {
        CriaDmComp();
        TdmComp *comp = dmComp();
        // A missing module is thrown here so that it takes the same path as a printing error:
        // logged, then returned as text.
        if (!comp)
            throw std::runtime_error(
                "O módulo de recibos não está disponível: o banco de dados está fechado.");
        comp->Imprime(aTran, false);
        return {};
    } catch (const std::exception &e) {
        LogDebug(QStringLiteral("ImprimeReciboOuFalha - ") + aTran + QStringLiteral(": ") +
                 QString::fromUtf8(e.what()));
        return QString::fromUtf8(e.what());
    }
}

TPanFalhaRecibo::TPanFalhaRecibo(const QString &aTran, const QString &aFalha, QWidget *parent)
    : QFrame(parent), FTran(aTran) {
    setObjectName(QStringLiteral("panFalhaRecibo"));
    setFrameShape(QFrame::StyledPanel);
    auto *lay = new QHBoxLayout(this);
    lbFalha = new QLabel(this);
    lbFalha->setObjectName(QStringLiteral("lbFalhaRecibo"));
    lbFalha->setWordWrap(true);
    // The message comes from an exception, so it is shown literally; automatic detection could
    // take a "<" in it for markup.
    lbFalha->setTextFormat(Qt::PlainText);
    btnImprimirNovamente = new QPushButton(QStringLiteral("Imprimir novamente"), this);
    btnImprimirNovamente->setObjectName(QStringLiteral("btnImprimirNovamente"));
    // In a dialog a push button is auto-default, and Enter could then print again unasked.
    btnImprimirNovamente->setAutoDefault(false);
    lay->addWidget(lbFalha, 1);
    lay->addWidget(btnImprimirNovamente);
    connect(btnImprimirNovamente, &QPushButton::clicked, this, [this] { ImprimirNovamente(); });
    Mostra(aFalha);
}

void TPanFalhaRecibo::Mostra(const QString &aFalha) {
    // Handles both outcomes, because a retry reports its result here too: an empty text turns the
    // label into the success message.
    if (aFalha.isEmpty()) {
        lbFalha->setText(QStringLiteral("Recibo impresso."));
        setStyleSheet(QStringLiteral("QLabel#lbFalhaRecibo { color: #1e7e34; }"));
        return;
    }
    lbFalha->setText(QStringLiteral("O recibo não foi impresso: ") + aFalha);
    setStyleSheet(QStringLiteral("QLabel#lbFalhaRecibo { color: #b00020; }"));
}

void TPanFalhaRecibo::ImprimirNovamente() {
    const QString falha = ImprimeReciboOuFalha(FTran);
    // Once true it stays true: a failed retry after a successful one does not undo that the
    // receipt was printed.
    FImpresso = FImpresso || falha.isEmpty();
    Mostra(falha);
}

TFrmFalhaRecibo::TFrmFalhaRecibo(const QString &aTran, const QString &aFalha, QWidget *parent)
    : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmFalhaRecibo"));
    setWindowTitle(QStringLiteral("Recibo não impresso"));
    setMinimumWidth(460);
    auto *lay = new QVBoxLayout(this);
    panFalha = new TPanFalhaRecibo(aTran, aFalha, this);
    lay->addWidget(panFalha);
    auto *botoes = new QHBoxLayout;
    btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    botoes->addStretch();
    botoes->addWidget(btnFechar);
    lay->addLayout(botoes);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrmFalhaRecibo::Mostra(QWidget *aDono, const QString &aTran, const QString &aFalha) {
    // The dialog lives on the stack and is gone when runModal returns; the result of a retry is
    // not passed back to the caller.
    TFrmFalhaRecibo dlg(aTran, aFalha, aDono);
    dlg.runModal();
}
