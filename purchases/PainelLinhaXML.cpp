/*
 * Shows the current line of FLinhas on one of five pages, which Atualiza chooses from the line's
 * product, units and suggestion, with the matched product below. Buttons and Tecla lead to the
 * same actions: they change the line through FLinhas, redraw with Atualiza and then call OnMudou
 * so the owner can follow. The factor box and the universal check box write to the line as they
 * change, and FAtualizando keeps them quiet while Atualiza fills them. The panel holds no copy of
 * the line, so Atualiza has to run again whenever the table's current line moves.
 */
#include "purchases/PainelLinhaXML.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "products/qzaFrmProdPesq2.h"
#include "purchases/LinhasXML.h"
#include "sales/GanchosVendas.h"
#include "shell/DialogosDados.h"

namespace {

QLabel *painelTitulo(const QString &aTexto, QWidget *aDono) {
    auto *l = new QLabel(aTexto, aDono);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    l->setFont(f);
    return l;
}

// The text is shown as HTML, so the unit is escaped: a unit such as A<B appears as written instead
// of opening a tag.
QString painelUnidade(const char *aFormato, const QString &aUnid) {
    return QString::fromUtf8(aFormato).arg(aUnid.toHtmlEscaped());
}

} // namespace

// aLinhas is held by reference and has to outlive the panel. Pages must be added in the order of
// the Pagina enum, because Atualiza selects them and PaginaAtual reads them by index: the first
// added is pgSemUnidade (0), the last pgSemProduto (4).
TPainelLinhaXML::TPainelLinhaXML(TLinhasXML &aLinhas, QWidget *parent) : QWidget(parent), FLinhas(aLinhas) {
    auto *raiz = new QVBoxLayout(this);
    paginas = new QStackedWidget(this);
    raiz->addWidget(paginas);

    auto *pSemUnid = new QWidget(paginas);
    auto *l0 = new QVBoxLayout(pSemUnid);
    l0->addWidget(
        new QLabel(QStringLiteral("É necessário informar a Unidade no cadastro desse produto:"), pSemUnid));
    btnCadastrarUnidade = new QPushButton(QStringLiteral("Cadastrar Unidade"), pSemUnid);
    l0->addWidget(btnCadastrarUnidade);
    l0->addStretch();
    paginas->addWidget(pSemUnid);

    // Equal units ask nothing of the user, so this page is empty, but it must exist to keep the
    // indexes of the pages after it.
    auto *pIguais = new QWidget(paginas);
    new QVBoxLayout(pIguais);
    paginas->addWidget(pIguais);

    auto *pDif = new QWidget(paginas);
    auto *l2 = new QVBoxLayout(pDif);
    l2->addWidget(painelTitulo(QStringLiteral("Unidades Diferentes!"), pDif));
    l2->addWidget(new QLabel(QStringLiteral("Como converter de uma unidade para outra?"), pDif));
    lbUnidXML = new QLabel(pDif);
    lbUnidProd = new QLabel(pDif);
    l2->addWidget(lbUnidXML);
    l2->addWidget(lbUnidProd);
    auto *regra = new QHBoxLayout();
    lbUmEsq = new QLabel(QStringLiteral("1 "), pDif);
    lbUnidEsq = new QLabel(pDif);
    edFator = new qz::widgets::DecimalSpinBox(QChar(), pDif);
    edFator->setObjectName(QStringLiteral("edFator"));
    edFator->setDecimals(6);
    // 0 has to stay in the range: MostraRegra uses it to show a line whose factor is still null.
    edFator->setRange(0, 1e9);
    // With tracking on, valueChanged comes at each keystroke, so the line has the factor before
    // the box loses focus.
    edFator->setKeyboardTracking(true);
    lbUnidDir = new QLabel(pDif);
    btnInverter = new QPushButton(QStringLiteral("Inverter"), pDif);
    btnInverter->setObjectName(QStringLiteral("btnInverter"));
    regra->addWidget(lbUmEsq);
    regra->addWidget(lbUnidEsq);
    regra->addWidget(new QLabel(QStringLiteral(" = "), pDif));
    regra->addWidget(edFator);
    regra->addWidget(lbUnidDir);
    regra->addWidget(btnInverter);
    regra->addStretch();
    l2->addLayout(regra);
    cbUniversal = new QCheckBox(pDif);
    cbUniversal->setObjectName(QStringLiteral("cbUniversal"));
    l2->addWidget(cbUniversal);
    l2->addStretch();
    paginas->addWidget(pDif);

    auto *pSug = new QWidget(paginas);
    auto *l3 = new QVBoxLayout(pSug);
    l3->addWidget(painelTitulo(QStringLiteral("É esse mesmo?"), pSug));
    lbSugestao = new QLabel(pSug);
    l3->addWidget(lbSugestao);
    btnAceitar = new QPushButton(QStringLiteral("F3 - Aceitar Sugestão"), pSug);
    l3->addWidget(btnAceitar);
    l3->addWidget(painelTitulo(QStringLiteral("Não é esse?"), pSug));
    btnPesquisarSug = new QPushButton(QStringLiteral("F5 - Pesquisar se produto já existe"), pSug);
    btnNovoSug = new QPushButton(QStringLiteral("F4 - Cadastrar um novo produto"), pSug);
    l3->addWidget(btnPesquisarSug);
    l3->addWidget(btnNovoSug);
    l3->addStretch();
    paginas->addWidget(pSug);

    auto *pSem = new QWidget(paginas);
    auto *l4 = new QVBoxLayout(pSem);
    btnNovo = new QPushButton(QStringLiteral("F4 - Cadastrar como novo produto"), pSem);
    btnPesquisar = new QPushButton(QStringLiteral("F5 - Pesquisar se produto já existe"), pSem);
    l4->addWidget(btnNovo);
    l4->addWidget(btnPesquisar);
    l4->addStretch();
    paginas->addWidget(pSem);

    raiz->addWidget(new QLabel(QStringLiteral("Produto correspondente na sua loja:"), this));
    auto *prod = new QHBoxLayout();
    lbProduto = new QLabel(this);
    lbProduto->setObjectName(QStringLiteral("lbProduto"));
    btnProduto = new QPushButton(QStringLiteral("..."), this);
    btnEditar = new QPushButton(QStringLiteral("Editar"), this);
    prod->addWidget(lbProduto, 1);
    prod->addWidget(btnProduto);
    prod->addWidget(btnEditar);
    raiz->addLayout(prod);
    lbInativo = new QLabel(QStringLiteral("Este produto está inativo no cadastro."), this);
    lbInativo->setStyleSheet(QStringLiteral("color: red"));
    raiz->addWidget(lbInativo);

    connect(btnCadastrarUnidade, &QPushButton::clicked, this, &TPainelLinhaXML::EditaProduto);
    connect(btnEditar, &QPushButton::clicked, this, &TPainelLinhaXML::EditaProduto);
    connect(btnProduto, &QPushButton::clicked, this, &TPainelLinhaXML::Pesquisa);
    connect(btnPesquisar, &QPushButton::clicked, this, &TPainelLinhaXML::Pesquisa);
    connect(btnPesquisarSug, &QPushButton::clicked, this, &TPainelLinhaXML::Pesquisa);
    connect(btnNovo, &QPushButton::clicked, this, &TPainelLinhaXML::NovoProduto);
    connect(btnNovoSug, &QPushButton::clicked, this, &TPainelLinhaXML::NovoProduto);
    connect(btnAceitar, &QPushButton::clicked, this, &TPainelLinhaXML::AceitaSugestao);
    // The setValue in MostraRegra can fire this signal too. Without the guard, merely showing a
    // line could write to it: 0 in place of a null factor, or the factor rounded to the box's six
    // decimals.
    connect(edFator, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (!FAtualizando) DefineFator(v);
    });
    connect(btnInverter, &QPushButton::clicked, this, [this] {
        FLinhas.Inverte();
        Atualiza();
        if (OnMudou) OnMudou();
    });
    // Neither LinhaOK nor EstadoDe takes the universal mark, so the owner is not told of the
    // change.
    connect(cbUniversal, &QCheckBox::toggled, this, [this](bool on) {
        if (!FAtualizando) FLinhas.DefineUniversal(on);
    });
}

TPainelLinhaXML::Pagina TPainelLinhaXML::PaginaAtual() const {
    return Pagina(paginas->currentIndex());
}

// A product on the line wins over a suggestion, and a missing product unit is dealt with before
// the units are compared. Nothing may return between setting and clearing FAtualizando, or what
// the user types afterwards would no longer reach the line.
void TPainelLinhaXML::Atualiza() {
    FAtualizando = true;
    qz::db::MemTable &mt = FLinhas.mt;
    // Without a current line no field is read below: the product counts as 0 and the texts as
    // empty.
    const bool vazio = mt.isEmpty() || mt.eof();
    const std::int64_t produto = vazio ? 0 : mt.field(QStringLiteral("Produto")).asInt64();
    const QString unidXML = vazio ? QString() : mt.field(QStringLiteral("UnidXML")).asString().trimmed();
    const QString unidProd = vazio ? QString() : mt.field(QStringLiteral("UnidProd")).asString().trimmed();
    if (produto != 0) {
        if (unidProd.isEmpty())
            paginas->setCurrentIndex(pgSemUnidade);
        else if (TLinhasXML::MesmaUnidade(unidXML, unidProd))
            paginas->setCurrentIndex(pgIguais);
        else {
            paginas->setCurrentIndex(pgDiferentes);
            lbUnidXML->setText(
                painelUnidade("Unidade no XML/NFe = <strong><FONT COLOR=\"#0080FF\">%1</strong>", unidXML));
            lbUnidProd->setText(painelUnidade(
                "Unidade no Cadastro do Produto = <strong><FONT COLOR=\"#0080FF\">%1</strong>", unidProd));
            // Passing both units to one arg call fills them in a single pass, so a unit that
            // itself contains %2 is left as it is.
            cbUniversal->setText(
                QStringLiteral("A conversão de %1 para %2 é sempre igual, para TODOS produtos.")
                    .arg(unidXML, unidProd));
            cbUniversal->setChecked(mt.field(QStringLiteral("NewFatorUniv")).asBool());
            MostraRegra();
        }
    } else if (!vazio && mt.field(QStringLiteral("ProdutoSugerido")).asInt64() != 0) {
        paginas->setCurrentIndex(pgSugestao);
        lbSugestao->setText(mt.field(QStringLiteral("NomeProdSug")).asString());
    } else {
        // An empty table ends up here too. Tecla then still takes F4 and F5, but Pesquisa and
        // NovoProduto return without doing anything.
        paginas->setCurrentIndex(pgSemProduto);
    }
    lbProduto->setText(vazio ? QString() : mt.field(QStringLiteral("NomeProd")).asString());
    btnEditar->setVisible(produto != 0);
    lbInativo->setVisible(!vazio && mt.field(QStringLiteral("Inativo")).asBool());
    FAtualizando = false;
}

// Writes the rule as "1 left = factor right", with the line's unit on the left unless the rule is
// inverted. With UN on the line, CX on the product, factor 12 and the inverted mark set, it reads
// "1 CX = 12 UN". It reads the line unchecked, so Atualiza calls it only when there is a product
// and the two units differ.
void TPainelLinhaXML::MostraRegra() {
    qz::db::MemTable &mt = FLinhas.mt;
    const bool inv = mt.field(QStringLiteral("NewFatorInvertido")).asBool();
    const QString xml = mt.field(QStringLiteral("UnidXML")).asString().trimmed();
    const QString prod = mt.field(QStringLiteral("UnidProd")).asString().trimmed();
    const QString esq = inv ? prod : xml;
    lbUnidEsq->setText(esq);
    lbUnidDir->setText(inv ? xml : prod);
    // "1 12UN" reads badly: a unit that starts with a digit already says how many.
    lbUmEsq->setVisible(esq.isEmpty() || !esq.front().isDigit());
    const qz::db::Field f = mt.field(QStringLiteral("NewFator"));
    edFator->setValue(f.isNull() ? 0 : f.asDouble());
}

// Does not redraw the panel, since the box already shows the number being typed. The result of
// FLinhas.DefineFator is ignored, so OnMudou runs at each change of the factor and not only when
// the line becomes complete or stops being so.
void TPainelLinhaXML::DefineFator(double aFator) {
    if (FLinhas.mt.isEmpty()) return;
    FLinhas.DefineFator(aFator);
    if (OnMudou) OnMudou();
}

// The page on show decides which keys count, so it must already match the current line. F3 needs a
// suggestion, while F4 and F5 need a line without a product. On the unit pages all three return
// false and are left to the caller.
bool TPainelLinhaXML::Tecla(int aKey) {
    const Pagina p = PaginaAtual();
    if (aKey == Qt::Key_F3 && p == pgSugestao) {
        AceitaSugestao();
        return true;
    }
    if ((aKey == Qt::Key_F4 || aKey == Qt::Key_F5) && (p == pgSugestao || p == pgSemProduto)) {
        if (aKey == Qt::Key_F4)
            NovoProduto();
        else
            Pesquisa();
        return true;
    }
    return false;
}

// Both the button and F3 work only from the suggestion page, which Atualiza shows just for a line
// with a suggestion and no product. That is why no check for an empty table is made here.
void TPainelLinhaXML::AceitaSugestao() {
    FLinhas.AceitaSugestao();
    Atualiza();
    if (OnMudou) OnMudou();
}

void TPainelLinhaXML::Pesquisa() {
    qz::db::MemTable &mt = FLinhas.mt;
    if (mt.isEmpty()) return;
    const std::uint32_t atual = std::uint32_t(mt.field(QStringLiteral("Produto")).asInt64());
    // Read before DefineProduto, which can change it. Only a line that was still pending moves on
    // afterwards; swapping the product of a complete line leaves the user on it.
    const bool okAntes = mt.field(QStringLiteral("OK")).asBool();
    std::uint32_t id = atual;
    // The search starts from the line's current product. If it returns false or leaves the ID at
    // 0, the line is untouched and OnMudou is not called.
    if (!TFrmProdPesq2List::Usa([&](TFrmProdPesq2 &f) { return f.Pesquisar(id); }) || id == 0) return;
    FLinhas.DefineProduto(id);
    if (!okAntes) FLinhas.ProximoPendente();
    Atualiza();
    if (OnMudou) OnMudou();
}

// Does nothing while OnNovoProduto is unset, and an ID of 0 from it leaves the line as it was. The
// redraw comes after ProximoPendente because Atualiza shows whichever line is current by then.
void TPainelLinhaXML::NovoProduto() {
    if (FLinhas.mt.isEmpty() || !OnNovoProduto) return;
    const std::uint32_t id = OnNovoProduto();
    if (id == 0) return;
    FLinhas.DefineProduto(id);
    FLinhas.ProximoPendente();
    Atualiza();
    if (OnMudou) OnMudou();
}

void TPainelLinhaXML::EditaProduto() {
    qz::db::MemTable &mt = FLinhas.mt;
    if (mt.isEmpty()) return;
    const std::int64_t produto = mt.field(QStringLiteral("Produto")).asInt64();
    if (produto <= 0) return;
    Dialogo(GanchosVendas().TFrmProduto_Editar, "TFrmProduto.Editar")(std::uint32_t(produto));
    // The same product is set again so that the line follows what was edited, such as a unit just
    // registered from the page that asks for it. This happens whatever the user did in the dialog,
    // as no answer from it is looked at.
    FLinhas.DefineProduto(std::uint32_t(produto));
    Atualiza();
    if (OnMudou) OnMudou();
}
