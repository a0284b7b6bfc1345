/*
 * Asks for a PIN, sends it to a service and keeps the reply as an address. obtemUrl runs the
 * dialog and returns that address; Confirma does the checking and accepts only a usable reply.
 * Queries go through Consulta, which uses a replaceable function when one is set and the HTTP
 * request otherwise.
 */
#include "shell/FrmPIN.h"

#include <exception>
#include <utility>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "cloud/qelUrls.h"
#include "cloud/qzHttp.h"
#include "objects/qzErros.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/ShellRoutines.h"

namespace {

// Held in a function so that it is constructed on first use, whatever the order in which other
// globals are initialised.
TfrmPIN::TConsulta &consulta() {
    static TfrmPIN::TConsulta c;
    return c;
}

} // namespace

TfrmPIN::TfrmPIN(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("frmPIN"));
    setWindowTitle(QStringLiteral("PIN"));
    auto *lay = new QVBoxLayout(this);
    auto *lb = new QLabel(QStringLiteral("Digite o PIN"), this);
    edPin = new QLineEdit(this);
    edPin->setObjectName(QStringLiteral("edPin"));
    lbErro = new QLabel(QStringLiteral("PIN Inválido."), this);
    lbErro->setObjectName(QStringLiteral("lbErro"));
    lbErro->setVisible(false);
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    auto *btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancelar);
    lay->addWidget(lb);
    lay->addWidget(edPin);
    lay->addWidget(lbErro);
    lay->addLayout(botoes);
    setConfirmButton(btnOk);
    connect(edPin, &QLineEdit::textEdited, lbErro, [this] { lbErro->setVisible(false); });
    connect(btnOk, &QPushButton::clicked, this, [this] { Confirma(); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfrmPIN::obtemUrl(QWidget *parent) {
    TfrmPIN dlg(parent);
    if (!dlg.runModal()) return {};
    return dlg.Url();
}

// The whole trimmed reply is compared, so " ERRO " is refused just like "erro".
bool TfrmPIN::RespostaValida(const QString &aResposta) {
    const QString r = aResposta.trimmed();
    return !r.isEmpty() && r.compare(QLatin1String("erro"), Qt::CaseInsensitive) != 0;
}

QString TfrmPIN::ConsultaPadrao(const QString &aQuery) {
    try {
        return TqzHttp::get(TqelUrls::Instance().Url(QStringLiteral("valida_pin")) + aQuery, {}, {}, {},
                            hpmAll);
    } catch (const std::exception &) {
        throw EVeltrin(QStringLiteral("Não foi possível acessar o site de atendimento. Certifique-se que sua "
                                      "internet esteja funcionando."));
    }
}

TfrmPIN::TConsulta TfrmPIN::SetConsulta(TConsulta aConsulta) {
    return std::exchange(consulta(), std::move(aConsulta));
}

QString TfrmPIN::Consulta(const QString &aQuery) {
    return consulta() ? consulta()(aQuery) : ConsultaPadrao(aQuery);
}

// There are three outcomes. A usable reply fills FUrl before accept(), so obtemUrl finds it; a
// service that cannot be reached shows its message and leaves the PIN open for another try; an
// empty or refused PIN ends at the error label.
void TfrmPIN::Confirma() {
    const QString pin = edPin->text().trimmed();
    if (!pin.isEmpty()) {
        QString r;
        try {
            // Encoded so that characters such as "&" stay part of the PIN and do not split the
            // query.
            r = Consulta(QStringLiteral("?pin=") + UrlEncode(pin));
        } catch (const std::exception &e) {
            MsgInfo(QString::fromUtf8(e.what()));
            return;
        }
        if (RespostaValida(r)) {
            FUrl = r.trimmed();
            accept();
            return;
        }
    }
    lbErro->setVisible(true);
}
