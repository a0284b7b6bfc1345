/*
 * Asks for the number of decimals of the quantity field in a small modal dialog and keeps it in
 * the global configuration. The current setting is loaded into the box when the dialog is shown,
 * and both buttons are wired in the constructor. Ok runs Confirma, where a refused value or a
 * failed save leaves as an exception, so accept is not reached and the user can correct the entry.
 */
#include "sales/qzaFrmCasasDecimais.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "shell/Dados.h"
#include "shell/MostraExcecao.h"

namespace {
// Upper limit used by Confirma. The refusal text spells out the 4 itself, so the two have to
// change together.
constexpr int MaxCasasQtd = 4;
} // namespace

TfrmCasasDecimais::TfrmCasasDecimais(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("frmCasasDecimais"));
    setWindowTitle(QStringLiteral("Casas Decimais"));
    auto *lay = new QVBoxLayout(this);
    auto *lb = new QLabel(QStringLiteral("Casas decimais para o campo quantidade"), this);
    edQtdDec = new QSpinBox(this);
    edQtdDec->setObjectName(QStringLiteral("edQtdDec"));
    // Wider than the allowed range, so that a typed value outside it gets its message.
    edQtdDec->setRange(-99, 99);
    btnOk = new QPushButton(QStringLiteral("Ok - F2"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    auto *linha = new QHBoxLayout;
    linha->addWidget(lb);
    linha->addWidget(edQtdDec);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancelar);
    lay->addLayout(linha);
    lay->addLayout(botoes);
    setConfirmButton(btnOk);
    // Confirma reports refusals by throwing, and Qt does not support exceptions leaving a slot, so
    // they are caught and shown here.
    connect(btnOk, &QPushButton::clicked, this, [this] {
        try {
            Confirma();
        } catch (const std::exception &e) {
            MostraExcecao(this, QStringLiteral("TfrmCasasDecimais.btnOk"), e);
        }
    });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmCasasDecimais::Mostrar(QWidget *parent) {
    TfrmCasasDecimais dlg(parent);
    dlg.runModal();
}

void TfrmCasasDecimais::showEvent(QShowEvent *event) {
    edQtdDec->setValue(ConfigGlobal().fmt_QtdDec);
    BaseDialog::showEvent(event);
}

// Tests the range before touching the configuration: 5 and -1 are refused with the focus back in
// the box, while 0 and 4 pass.
void TfrmCasasDecimais::Confirma() {
    const int v = edQtdDec->value();
    if (v > MaxCasasQtd) {
        edQtdDec->setFocus();
        throw EVeltrin(QStringLiteral("A quantidade de casas decimais não pode ser maior que 4 algarismos."));
    }
    if (v < 0) {
        edQtdDec->setFocus();
        throw EVeltrin(QStringLiteral("A quantidade de casas decimais não pode ser menor que 0."));
    }
    TqzConfig &cfg = ConfigGlobal();
    if (v != cfg.fmt_QtdDec) {
        // Kept so that a failed save can put the old number back.
        const std::uint8_t antes = cfg.fmt_QtdDec;
        cfg.AtualizaCache();
        // The checks above leave only 0 to 4 here, so the narrowing cast loses nothing.
        cfg.fmt_QtdDec = std::uint8_t(v);
        try {
            if (TDados *d = TDados::Dados()) d->CM().SalvaAlteracoesObj(cfg, false);
        } catch (...) {
            // Memory must not keep a number that was not saved; the rethrow then brings the error
            // to the button's handler.
            cfg.fmt_QtdDec = antes;
            throw;
        }
        // Runs only after the save came through without throwing, so it does not work from a
        // number that is about to be rolled back.
        cfg.ApplyFmtMoeda();
    }
    accept();
}
