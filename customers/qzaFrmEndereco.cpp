/*
 * Edits one address in a modal dialog that switches between a Brazilian and an international group
 * of fields. Editar copies the address in, Populate fills the widgets, and LeCampos reads them
 * back after confirmation. FMostraBR records which group is on screen and decides which one
 * LeCampos reads. A typed postal code starts an HTTP lookup whose reply fills the Brazilian
 * fields, and a change of municipality code looks up city and state in the local table. FMunOk
 * carries the outcome of that lookup to ValidaNFe, which blocks saving only when FValidarNFe is
 * set.
 */
#include "customers/qzaFrmEndereco.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "cloud/qelUrls.h"
#include "cloud/qzHttpThreadGet.h"
#include "customers/qzaFrmMunBr.h"
#include "objects/qzBaseTexto.h"
#include "objects/qzErros.h"
#include "platform/db/MemTable.h"
#include "platform/db/Table.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/Dados.h"
#include "shell/TabelasDados.h"

namespace {

// The length limit also applies to text set by code, since QLineEdit cuts what exceeds it.
QLineEdit *edit(QWidget *aDono, const char *aNome, int aMax) {
    auto *e = new QLineEdit(aDono);
    e->setObjectName(QString::fromLatin1(aNome));
    e->setMaxLength(aMax);
    return e;
}

// Focuses the field and raises the message.
[[noreturn]] void falha(QWidget *aCampo, const char *aMensagem) {
    // A disabled widget can't take the focus; edbr_cidade is one, as the constructor disables it.
    if (aCampo->isEnabled()) aCampo->setFocus();
    throw EVeltrin(QString::fromUtf8(aMensagem));
}

// Ignores case, so "br" matches too. An empty code, as when no country is selected, counts as
// foreign and leads to the international group.
bool ehBR(const QString &aPais) {
    return aPais.compare(u"BR", Qt::CaseInsensitive) == 0;
}

} // namespace

TFrmEndereco::TFrmEndereco(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmEndereco"));
    setWindowTitle(QStringLiteral("Endereço"));
    auto *lay = new QVBoxLayout(this);
    lbEndLoja = new QLabel(QStringLiteral("Informe o endereço da LOJA:"), this);
    lbEndLoja->setObjectName(QStringLiteral("lbEndLoja"));
    lbEndLoja->hide();
    lay->addWidget(lbEndLoja);

    auto *topo = new QFormLayout;
    edPais = new QComboBox(this);
    edPais->setObjectName(QStringLiteral("edPais"));
    // Without a TDados instance the list starts empty; Populate then adds the code of the address
    // itself.
    if (TDados *d = TDados::Dados()) {
        qz::db::MemTable &p = d->mtPaises();
        for (p.first(); !p.eof(); p.next())
            edPais->addItem(p.field(QStringLiteral("Nome")).asString(),
                            p.field(QStringLiteral("Cod")).asString());
    }
    edDest = edit(this, "edDest", 50);
    topo->addRow(QStringLiteral("País"), edPais);
    topo->addRow(QStringLiteral("Destinatário"), edDest);
    lay->addLayout(topo);

    lgBR = new QWidget(this);
    lgBR->setObjectName(QStringLiteral("lgBR"));
    auto *br = new QFormLayout(lgBR);
    br->setContentsMargins(0, 0, 0, 0);
    edbr_cep = edit(lgBR, "edbr_cep", 10);
    // The mask accepts digits only, but its hyphen stays in text() even when nothing is typed.
    // Tests for an empty or complete postal code must therefore go through SoDigitos.
    edbr_cep->setInputMask(QStringLiteral("99999-999;_"));
    edbr_Logr = edit(lgBR, "edbr_Logr", 60);
    edbr_numero = edit(lgBR, "edbr_numero", 20);
    edbr_complemento = edit(lgBR, "edbr_complemento", 60);
    edbr_uf = new QComboBox(lgBR);
    edbr_uf->setObjectName(QStringLiteral("edbr_uf"));
    // The blank entry lets an address have no state.
    edbr_uf->addItem(QString());
    edbr_uf->addItems(TFrmMunPesq::UFs());
    edbr_codmun = edit(lgBR, "edbr_codmun", 7);
    edbr_codmun->setPlaceholderText(QStringLiteral("Código IBGE para o município"));
    btnMunicipio = new QToolButton(lgBR);
    btnMunicipio->setObjectName(QStringLiteral("btnMunicipio"));
    btnMunicipio->setText(QStringLiteral("..."));
    auto *mun = new QHBoxLayout;
    mun->addWidget(edbr_codmun, 1);
    mun->addWidget(btnMunicipio);
    edbr_bairro = edit(lgBR, "edbr_bairro", 30);
    edbr_cidade = edit(lgBR, "edbr_cidade", 40);
    // Not typed by hand: the city comes from the loaded address, the municipality lookup or
    // search, or the postal code reply.
    edbr_cidade->setEnabled(false);
    br->addRow(QStringLiteral("CEP"), edbr_cep);
    br->addRow(QStringLiteral("Endereço"), edbr_Logr);
    br->addRow(QStringLiteral("Número"), edbr_numero);
    br->addRow(QStringLiteral("Complemento"), edbr_complemento);
    br->addRow(QStringLiteral("Bairro"), edbr_bairro);
    br->addRow(QStringLiteral("UF"), edbr_uf);
    br->addRow(QStringLiteral("Código Mun."), mun);
    br->addRow(QStringLiteral("Cidade"), edbr_cidade);
    lay->addWidget(lgBR);

    lgInt = new QWidget(this);
    lgInt->setObjectName(QStringLiteral("lgInt"));
    auto *in = new QFormLayout(lgInt);
    in->setContentsMargins(0, 0, 0, 0);
    edint_endereco = edit(lgInt, "edint_endereco", 60);
    edint_endereco2 = edit(lgInt, "edint_endereco2", 60);
    edint_bairro = edit(lgInt, "edint_bairro", 30);
    edint_cidade = edit(lgInt, "edint_cidade", 40);
    edint_uf = edit(lgInt, "edint_uf", 30);
    edint_cep = edit(lgInt, "edint_cep", 10);
    in->addRow(QStringLiteral("Endereço"), edint_endereco);
    in->addRow(QString(), edint_endereco2);
    in->addRow(QStringLiteral("Bairro"), edint_bairro);
    in->addRow(QStringLiteral("Cidade"), edint_cidade);
    in->addRow(QStringLiteral("Estado"), edint_uf);
    in->addRow(QStringLiteral("Código Postal"), edint_cep);
    lay->addWidget(lgInt);
    lgInt->hide();

    auto *obs = new QFormLayout;
    edObs = edit(this, "edObs", 80);
    obs->addRow(QStringLiteral("Obs:"), edObs);
    lay->addLayout(obs);

    auto *botoes = new QHBoxLayout;
    lbCopiar = new QLabel(QStringLiteral("Copiar (Ctrl-E)"), this);
    lbCopiar->setObjectName(QStringLiteral("lbCopiar"));
    btnGmaps = new QPushButton(QStringLiteral("Ctrl-M"), this);
    btnGmaps->setObjectName(QStringLiteral("btnGmaps"));
    btnRota = new QPushButton(QStringLiteral("Ctrl-R"), this);
    btnRota->setObjectName(QStringLiteral("btnRota"));
    btnSalvar = new QPushButton(QStringLiteral("Salvar - F2"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    botoes->addWidget(lbCopiar);
    botoes->addWidget(btnGmaps);
    botoes->addWidget(btnRota);
    botoes->addStretch();
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnCancelar);
    lay->addLayout(botoes);
    // Enter must move between fields, so no button may claim it as an automatic default.
    for (QPushButton *b : {btnGmaps, btnRota, btnSalvar, btnCancelar})
        b->setAutoDefault(false);
    setConfirmButton(btnSalvar);
    resize(460, sizeHint().height());

    connect(btnSalvar, &QPushButton::clicked, this, &TFrmEndereco::btnSalvarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnGmaps, &QPushButton::clicked, this, [this] { AbreMapa(false); });
    connect(btnRota, &QPushButton::clicked, this, [this] { AbreMapa(true); });
    connect(btnMunicipio, &QToolButton::clicked, this, &TFrmEndereco::PesquisaMunicipio);
    // textChanged also fires when code sets the text, so a code filled in by the search or by the
    // postal code reply is looked up as well.
    connect(edbr_codmun, &QLineEdit::textChanged, this, &TFrmEndereco::BuscaMunicipio);
    // textEdited fires for user input only, so loading an address in Populate starts no lookup
    // here.
    connect(edbr_cep, &QLineEdit::textEdited, this, &TFrmEndereco::CepEditado);
    // activated reports only a choice made by the user; setCurrentIndex in Populate doesn't come
    // back through PaisMudou.
    connect(edPais, qOverload<int>(&QComboBox::activated), this, &TFrmEndereco::PaisMudou);
    connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+E")), this), &QShortcut::activated, this,
            &TFrmEndereco::Copiar);
    connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+M")), this), &QShortcut::activated, btnGmaps,
            &QPushButton::click);
    connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+R")), this), &QShortcut::activated, btnRota,
            [this] {
                // The shortcut belongs to the dialog and works even when the button is hidden, and
                // click() would run on a hidden button. The test keeps Ctrl+R off when Editar was
                // called without the route option.
                if (btnRota->isVisible()) btnRota->click();
            });
    // Must run after the last field is created, because findChildren sees only existing widgets.
    // Buttons get no filter and keep their own handling of Enter.
    for (QWidget *w : findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)) w->installEventFilter(this);
}

bool TFrmEndereco::Editar(TqzEndereco &aDados, bool aValidarNFe, bool aEndLoja, bool aMostrarRota) {
    TFrmEndereco dlg;
    // Set before Populate, which derives FMunOk from it.
    dlg.FValidarNFe = aValidarNFe;
    dlg.FDados.Assign(aDados);
    dlg.lbEndLoja->setVisible(aEndLoja);
    dlg.btnRota->setVisible(aMostrarRota);
    dlg.Populate(aDados, true);
    if (!dlg.runModal()) return false;
    TqzEndereco lido;
    // Starts from the caller's data so that whatever the form doesn't show survives; aDados itself
    // is assigned only at the end.
    lido.Assign(aDados);
    dlg.LeCampos(lido);
    // LeCampos doesn't touch the municipality code in the international group, so one left from a
    // Brazilian address has to be removed here.
    if (lido.is_foreign()) lido.enCodMun.clear();
    aDados.Assign(lido);
    return true;
}

// With aTudo false, used on a change of country, the country, addressee and notes keep what is on
// screen and only the address group is refilled.
void TFrmEndereco::Populate(const TqzEndereco &E, bool aTudo) {
    if (aTudo) {
        edDest->setText(E.enDest);
        int i = edPais->findData(E.enPais.toUpper());
        // A code absent from the country list is added with itself as label, so that opening and
        // saving doesn't lose it.
        if (i < 0 && !E.enPais.isEmpty()) {
            edPais->addItem(E.enPais.toUpper(), E.enPais.toUpper());
            i = edPais->count() - 1;
        }
        edPais->setCurrentIndex(i);
        edObs->setText(E.enObs);
    }
    // From here on this flag, not the combo box, tells LeCampos which group holds the data.
    FMostraBR = ehBR(edPais->currentData().toString());
    lgBR->setVisible(FMostraBR);
    lgInt->setVisible(!FMostraBR);
    if (FMostraBR) {
        edbr_cep->setText(SoDigitos(E.enCEP));
        edbr_Logr->setText(E.enEndereco);
        edbr_numero->setText(E.enNumero);
        edbr_complemento->setText(E.enEndereco2);
        edbr_bairro->setText(E.enBairro);
        edbr_cidade->setText(E.enCidade);
        // The combo box isn't editable, so setCurrentText works only for an entry that exists; an
        // unlisted state is added first.
        if (edbr_uf->findText(E.enUF) < 0) edbr_uf->addItem(E.enUF);
        edbr_uf->setCurrentText(E.enUF);
        {
            // Without the blocker, setting the text could trigger BuscaMunicipio, which clears the
            // city just loaded when the code is empty. The lookup is called explicitly below when
            // there is a code.
            const QSignalBlocker sem(edbr_codmun);
            edbr_codmun->setText(E.enCodMun);
        }
        // A stored city without a code stays as it was.
        if (E.enCodMun.trimmed().isEmpty())
            FMunOk = !FValidarNFe;
        else
            BuscaMunicipio();
    } else {
        edint_endereco->setText(E.enEndereco);
        edint_endereco2->setText(E.enEndereco2);
        edint_bairro->setText(E.enBairro);
        edint_cidade->setText(E.enCidade);
        edint_uf->setText(E.enUF);
        edint_cep->setText(E.enCEP);
    }
    // Remembers the loaded code as bare digits, "12345-678" as "12345678", so that retyping the
    // same code asks nothing.
    FLastCEP = SoDigitos(E.enCEP);
}

// Writes only the fields of the visible group; the others keep what E held. Number and
// municipality code thus survive a switch to the international group, and enEndereco2 serves as
// complement in one and second address line in the other.
void TFrmEndereco::LeCampos(TqzEndereco &E) const {
    E.enDest = edDest->text();
    E.enPais = edPais->currentData().toString();
    E.enObs = edObs->text();
    if (FMostraBR) {
        // An untouched field yields "-" because of the mask; it is stored as an empty string.
        E.enCEP = SoDigitos(edbr_cep->text()).isEmpty() ? QString() : edbr_cep->text();
        E.enEndereco = edbr_Logr->text();
        E.enNumero = edbr_numero->text();
        E.enEndereco2 = edbr_complemento->text();
        E.enBairro = edbr_bairro->text();
        E.enCidade = edbr_cidade->text();
        E.enUF = edbr_uf->currentText();
        E.enCodMun = edbr_codmun->text();
    } else {
        E.enEndereco = edint_endereco->text();
        E.enEndereco2 = edint_endereco2->text();
        E.enBairro = edint_bairro->text();
        E.enCidade = edint_cidade->text();
        E.enUF = edint_uf->text();
        E.enCEP = edint_cep->text();
    }
}

// The combo box already holds the new country here, but FMostraBR still names the old group, so
// LeCampos reads the fields the user was filling. Populate then flips the flag and shows the same
// data in the new group. Swapping the two calls would overwrite what was typed.
void TFrmEndereco::PaisMudou() {
    LeCampos(FDados);
    Populate(FDados, false);
}

// Runs on each change of the code, so a partly typed code that matches nothing clears the city
// until a match is found. A match takes both city and state from the table.
void TFrmEndereco::BuscaMunicipio() {
    const QString codigo = edbr_codmun->text().trimmed();
    TDados *d = TDados::Dados();
    // With no open database the code is treated like one that wasn't found.
    qz::db::Table *mun = d && d->DBAberto() ? &d->Tab().tbMun : nullptr;
    if (mun && !codigo.isEmpty()) {
        if (!mun->isOpen()) mun->open();
        if (mun->findKey({qz::Variant(codigo)})) {
            edbr_cidade->setText(mun->field(QStringLiteral("Nome")).asString());
            const QString uf = mun->field(QStringLiteral("UF")).asString();
            if (edbr_uf->findText(uf) < 0) edbr_uf->addItem(uf);
            edbr_uf->setCurrentText(uf);
            FMunOk = true;
            return;
        }
    }
    edbr_cidade->clear();
    // An unknown or empty code counts as a failure only when the NF-e check was asked for.
    FMunOk = !FValidarNFe;
}

void TFrmEndereco::PesquisaMunicipio() {
    const QString uf = edbr_uf->currentText().trimmed();
    // The search is made within one state, so it can't start without one.
    if (uf.isEmpty()) {
        edbr_uf->setFocus();
        MsgInfo(QStringLiteral("É necessário selecionar uma UF (Estado)"));
        return;
    }
    TFrmMunPesq pesq(this);
    QString codigo = edbr_codmun->text();
    if (!pesq.Pesquisar(uf, codigo, true)) return;
    // Changing the text runs BuscaMunicipio at once, which may clear the city; the chosen city and
    // state must therefore be set after it.
    edbr_codmun->setText(codigo);
    edbr_cidade->setText(pesq.TabNome());
    if (!pesq.TabUF().isEmpty()) edbr_uf->setCurrentText(pesq.TabUF());
}

void TFrmEndereco::CepEditado(const QString &aTexto) {
    const QString digitos = SoDigitos(aTexto);
    // Seven digits ask nothing; the eighth starts the lookup, unless the code equals the last one
    // loaded or asked for.
    if (digitos.size() == 8 && digitos != FLastCEP) ConsultaCEP(digitos);
}

void TFrmEndereco::ConsultaCEP(const QString &aDigitos) {
    // Stored before the request goes out, so the same code isn't asked again while the reply is
    // pending or after it failed.
    FLastCEP = aDigitos;
    ++FConsultas;
    const QString url = TqelUrls::Instance().cleanUrl(QStringLiteral("contas_cep")) + u'/' + aDigitos +
                        QStringLiteral(".text");
    ThttpThreadGet *get = ThttpThreadGet::Create(url, QString(), false, false);
    // The reply may come after the dialog closed: it is then dropped.
    get->OnTerminate = [dlg = QPointer<TFrmEndereco>(this)](ThttpThreadGet *Sender) {
        if (dlg) dlg->RespostaCEP(Sender->Res());
    };
    get->start();
}

// Reads lines of the form name=value, cut at the first "=": "UF = SP" gives key "uf" and value
// "SP". Lines with no name before the sign are skipped, and a repeated name keeps its last value.
void TFrmEndereco::RespostaCEP(const QString &aResposta) {
    std::map<QString, QString> valores;
    for (QString linha : aResposta.split(u'\n')) {
        const qsizetype igual = linha.indexOf(u'=');
        if (igual <= 0) continue;
        valores[linha.left(igual).trimmed().toLower()] = linha.mid(igual + 1).trimmed();
    }
    // A reply without a street, such as an error text, changes nothing on the form.
    if (valores[QStringLiteral("logradouro")].isEmpty()) return;
    // The fields are filled later from the event loop, with a copy of the values. Having the
    // dialog as context drops the call if it is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, valores] { PreencheCEP(valores); }, Qt::QueuedConnection);
}

// A missing or empty value leaves its field as it is, so a partial reply doesn't erase what the
// user typed.
void TFrmEndereco::PreencheCEP(const std::map<QString, QString> &aValores) {
    const auto valor = [&](const char *aNome) {
        const auto i = aValores.find(QString::fromLatin1(aNome));
        return i == aValores.end() ? QString() : i->second;
    };
    if (const QString v = valor("logradouro"); !v.isEmpty()) edbr_Logr->setText(v);
    if (const QString v = valor("localidade"); !v.isEmpty()) edbr_cidade->setText(v);
    if (const QString v = valor("bairro"); !v.isEmpty()) edbr_bairro->setText(v);
    if (const QString v = valor("uf"); !v.isEmpty()) {
        if (edbr_uf->findText(v) < 0) edbr_uf->addItem(v);
        edbr_uf->setCurrentText(v);
    }
    // Comes after city and state because a changed code runs BuscaMunicipio, and a match in the
    // table then replaces both.
    if (const QString v = valor("ibge"); !v.isEmpty()) edbr_codmun->setText(v);
    // The number isn't among the values taken from the reply, so the user goes on there.
    edbr_numero->setFocus();
}

// Checks in a fixed order and stops at the first failure, since falha throws. A foreign address
// needs only street and city.
void TFrmEndereco::ValidaNFe() {
    if (ehBR(edPais->currentData().toString())) {
        const QString cep = SoDigitos(edbr_cep->text());
        if (cep.isEmpty()) falha(edbr_cep, "Para emitir NF-e é necessário informar o CEP");
        if (cep.size() != 8) falha(edbr_cep, "O CEP informado não está correto");
        if (edbr_Logr->text().trimmed().isEmpty())
            falha(edbr_Logr, "Para emitir NF-e é necessário informar o endereço");
        if (edbr_numero->text().trimmed().isEmpty())
            falha(edbr_numero,
                  "Para emitir NF-e é necessário informar o número do endereço. Se o endereço não "
                  "tiver número digitar S/N");
        // FMunOk comes from the last lookup; the digits only choose the message, telling a missing
        // code from an unknown one.
        if (!FMunOk) {
            if (SoDigitos(edbr_codmun->text()).isEmpty())
                falha(edbr_codmun, "Para emitir NF-e é necessário informar o código IBGE do município");
            falha(edbr_codmun, "O código IBGE informado para o município não existe");
        }
        if (edbr_cidade->text().trimmed().isEmpty())
            falha(edbr_cidade, "Para emitir NF-e é necessário informar a cidade");
        if (edbr_uf->currentText().trimmed().isEmpty())
            falha(edbr_uf, "Para emitir NF-e é necessário informar a UF (estado/unidade da federação");
    } else {
        if (edint_endereco->text().trimmed().isEmpty())
            falha(edint_endereco, "Para emitir NF-e é necessário informar o endereço");
        if (edint_cidade->text().trimmed().isEmpty())
            falha(edint_cidade, "Para emitir NF-e é necessário informar a cidade");
    }
}

bool TFrmEndereco::Valida() {
    try {
        ValidaNFe();
        return true;
    } catch (const EVeltrin &e) {
        MsgInfo(e.Mensagem());
        return false;
    }
}

void TFrmEndereco::btnSalvarClick() {
    if (FValidarNFe && !Valida()) return;
    accept();
}

void TFrmEndereco::showEvent(QShowEvent *event) {
    BaseDialog::showEvent(event);
    // A dialog can get several show events; the lookup and the check below belong to the first one
    // only.
    if (FMostrou) return;
    FMostrou = true;
    // A complete postal code without a municipality code is looked up at once. ConsultaCEP is
    // called directly because CepEditado would skip a code equal to FLastCEP.
    if (FMostraBR && FLastCEP.size() == 8 && edbr_codmun->text().trimmed().isEmpty()) ConsultaCEP(FLastCEP);
    // The first missing field is told and focused as soon as the dialog opens.
    if (FValidarNFe)
        QMetaObject::invokeMethod(
            this, [this] { Valida(); }, Qt::QueuedConnection);
}

bool TFrmEndereco::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        // Returning true consumes the key, so Enter goes to the next widget and never reaches the
        // dialog as a confirmation.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return BaseDialog::eventFilter(watched, event);
}

// Takes the text from the widgets, so unsaved changes are copied too.
void TFrmEndereco::Copiar() {
    TqzEndereco e;
    LeCampos(e);
    QApplication::clipboard()->setText(e.Resumo());
}

void TFrmEndereco::AbreMapa(bool aRota) {
    TDados *d = TDados::Dados();
    if (!d) return;
    QString loja;
    if (aRota) {
        // A route needs the store's address as its other end; without one nothing opens. A plain
        // map passes loja empty.
        loja = d->EndLoja();
        if (loja.isEmpty()) return;
    }
    // Updates only the working copy; the caller's address isn't touched by opening a map.
    LeCampos(FDados);
    TDados::AbreMapa(FDados.ResumoLinhaUnica(), loja);
}
