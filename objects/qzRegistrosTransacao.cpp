// The text forms of the nested records of a transaction: tax lines, payment lines and splits, transaction
// items, and the sale recovery file. Each is read into scratch values first, so a text that fails half-way
// leaves the target as it was.
#include "objects/qzRegistrosTransacao.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include <QFile>
#include <QSaveFile>

#include "objects/PastaPrograma.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzBaseRegistros.h"
#include "objects/qzItensMovEst.h"
#include "objects/qzPagEspecie.h"
#include "objects/qzRegistroTexto.h"
#include "objects/qzTaxItens.h"
#include "platform/core/CodePage.h"

namespace {

constexpr std::uint8_t NivelTaxItem = 10;
constexpr std::uint8_t NivelListaTax = 13;
constexpr std::uint8_t NivelPagEspecie = 13;
constexpr std::uint8_t NivelPagEspecies = 14;
constexpr std::uint8_t NivelListaPagEspecie = 14;
constexpr std::uint8_t NivelItemMovEst = 20;
constexpr std::uint8_t NivelListaItemMovEst = 21;

} // namespace

// --- tax lines ---

QString TqzTaxItem::AsString() const {
    TqzEscreveRegistro w(NivelTaxItem);
    w.Inteiro(tiTax_id).Texto(tiTax_nome).Booleano(tiTax_incluido).Numero(tiTax_perc);
    return w.Resultado();
}

void TqzTaxItem::SetAsString(const QString &S) {
    TqzLeRegistro r(S, NivelTaxItem);
    const std::uint32_t id = r.Cardinal();
    const QString nome = r.Texto();
    const bool incluido = r.BooleanoTolerante();
    const double perc = r.Numero();
    tiTax_id = id;
    tiTax_nome = nome;
    tiTax_incluido = incluido;
    tiTax_perc = perc;
}

QString TqzTaxItens::AsString() const {
    std::vector<QString> textos;
    for (const auto &t : FItens)
        textos.push_back(t->AsString());
    return JuntaLista(textos, NivelListaTax);
}

void TqzTaxItens::SetAsString(const QString &S) {
    std::vector<std::unique_ptr<TqzTaxItem>> novos;
    for (const QString &t : SeparaLista(S, NivelListaTax)) {
        auto item = std::make_unique<TqzTaxItem>(FIME);
        item->SetAsString(t);
        novos.push_back(std::move(item));
    }
    FItens = std::move(novos);
    RecalcTax();
}

// --- payment lines and the split ---

QString TqzPagEspecie::AsString() const {
    TqzEscreveRegistro w(NivelPagEspecie);
    w.Inteiro(peID)
        .Guid(peUID)
        .Inteiro(peEspecie)
        .Inteiro(peTipo)
        .Moeda(peValor)
        .Moeda(peTroco)
        .Texto(peDoc)
        .Booleano(peTEF)
        .Texto(peTEF_Info);
    return w.Resultado();
}

namespace {

void LeLinhaPag(TqzPagEspecie &linha, QStringView S);

} // namespace

void TqzPagEspecie::SetAsString(const QString &S) {
    LeLinhaPag(*this, S);
}

namespace {

void LeLinhaPag(TqzPagEspecie &linha, QStringView S) {
    TqzLeRegistro r(S, NivelPagEspecie);
    const std::uint32_t id = r.Cardinal();
    const qz::Guid uid = r.Guid();
    const auto especie = std::uint16_t(r.Inteiro());
    const auto tipo = std::uint8_t(r.Inteiro());
    const qz::Currency valor = r.Moeda();
    const qz::Currency troco = r.Moeda();
    const QString doc = r.Texto();
    const bool tef = r.BooleanoTolerante();
    const QString tefInfo = r.Texto();
    linha.peID = id;
    linha.peUID = uid;
    linha.peEspecie = especie;
    linha.peTipo = tipo;
    linha.peValor = valor;
    linha.peTroco = troco;
    linha.peDoc = doc;
    linha.peTEF = tef;
    linha.peTEF_Info = tefInfo;
}

std::vector<std::unique_ptr<TqzPagEspecie>> LeLinhasPag(QStringView S) {
    std::vector<std::unique_ptr<TqzPagEspecie>> linhas;
    for (const QStringView t : SeparaListaVistas(S, NivelListaPagEspecie)) {
        auto linha = std::make_unique<TqzPagEspecie>(TqzPagEspecie::ParaLer{});
        LeLinhaPag(*linha, t);
        linhas.push_back(std::move(linha));
    }
    return linhas;
}

} // namespace

QString TqzPagEspecies::ItemsStr() const {
    std::vector<QString> textos;
    for (const auto &p : FItens)
        textos.push_back(p->AsString());
    return JuntaLista(textos, NivelListaPagEspecie);
}

void TqzPagEspecies::SetItemsStr(const QString &S) {
    FItens = LeLinhasPag(S);
}

QString TqzPagEspecies::AsString() const {
    TqzEscreveRegistro w(NivelPagEspecies);
    w.Moeda(FCreditoAnt)
        .Moeda(FCredito)
        .Moeda(FCreditoUsado)
        .Moeda(FDebitoAnt)
        .Moeda(FDebito)
        .Moeda(FDebitoPago)
        .Aninhado(ItemsStr());
    return w.Resultado();
}

void TqzPagEspecies::SetAsString(const QString &S) {
    TqzLeRegistro r(S, NivelPagEspecies);
    const qz::Currency creditoAnt = r.Moeda();
    const qz::Currency credito = r.Moeda();
    const qz::Currency creditoUsado = r.Moeda();
    const qz::Currency debitoAnt = r.Moeda();
    const qz::Currency debito = r.Moeda();
    const qz::Currency debitoPago = r.Moeda();
    const QString campo = r.Campo();
    auto linhas = LeLinhasPag(campo);
    Clear();
    FCreditoAnt = creditoAnt;
    FCredito = credito;
    FCreditoUsado = creditoUsado;
    FDebitoAnt = debitoAnt;
    FDebito = debito;
    FDebitoPago = debitoPago;
    FItens = std::move(linhas);
}

// --- transaction items ---

QString TqzItemMovEst::AsString() const {
    TqzEscreveRegistro w(NivelItemMovEst);
    w.Inteiro(imID)
        .Guid(imUID)
        .Inteiro(imID_Ref)
        .Inteiro(imTran)
        .Inteiro(imProduto)
        .Numero(imQuant)
        .Moeda(imUnitario)
        .Moeda(imTotalSemDesc)
        .Moeda(imCustoU)
        .Inteiro(imItem)
        .Moeda(imDescRat)
        .Moeda(imDescItem)
        .Numero(imDescPerc)
        .Booleano(imDescPorPerc)
        .Moeda(imOutDesp)
        .Moeda(imPago)
        .Data(imDataHora)
        .Booleano(imCancelado)
        .Numero(imEstoqueAnt)
        .Inteiro(imTipoTran)
        .Inteiro(imCliente)
        .Inteiro(imSessao)
        .Inteiro(imCaixa)
        .Texto(imCategoria)
        .Booleano(imNaoControlaEstoque)
        .Inteiro(imITran)
        .Booleano(imPermSemEstoque)
        .Booleano(imFidResgate)
        .Numero(imFidPontos)
        .Inteiro(imTax_id)
        .Moeda(imTax_incluir)
        .Moeda(imTax_incluido)
        .Aninhado(imTaxItens.AsString())
        .Moeda(imDebDev)
        .Texto(imObs)
        .Texto(imDadosFiscais)
        .Texto(imxPed)
        .Inteiro(imiItemPed)
        .Booleano(imComboPai)
        .Booleano(imComboFilho)
        .Aninhado(PagEspStr())
        .Booleano(_Recibo)
        .Inteiro(_Operacao)
        .Guid(imUID_ComboPai)
        .Booleano(imNaoAtualizaCusto)
        .Booleano(imTaxIsento)
        .Moeda(imTax_valor_isento)
        .Booleano(imVq);
    return w.Resultado();
}

namespace {

// Fills the item from its record text, field by field. The tax lines go in last, so that the amounts they
// recalculate see the whole item (combo flags and exemption come later in the text).
void LeItem(TqzItemMovEst &i, QStringView S) {
    TqzLeRegistro r(S, NivelItemMovEst);
    i.imID = r.Inteiro(-1);
    i.imUID = r.Guid();
    i.imID_Ref = r.Cardinal();
    i.imTran = r.Cardinal();
    i.imProduto = r.Cardinal();
    i.imQuant = r.Numero();
    i.imUnitario = r.Moeda();
    i.imTotalSemDesc = r.Moeda();
    i.imCustoU = r.Moeda();
    i.imItem = std::uint16_t(r.Inteiro());
    i.imDescRat = r.Moeda();
    i.imDescItem = r.Moeda();
    i.imDescPerc = r.Numero();
    i.imDescPorPerc = r.Booleano();
    i.imOutDesp = r.Moeda();
    i.imPago = r.Moeda();
    i.imDataHora = r.Data();
    i.imCancelado = r.Booleano();
    i.imEstoqueAnt = r.Numero();
    i.imTipoTran = std::uint8_t(r.Inteiro());
    i.imCliente = r.Cardinal();
    i.imSessao = r.Inteiro();
    i.imCaixa = r.Inteiro();
    i.imCategoria = r.Texto();
    i.imNaoControlaEstoque = r.Booleano();
    i.imITran = r.Inteiro(-1);
    i.imPermSemEstoque = r.Booleano();
    i.imFidResgate = r.Booleano();
    i.imFidPontos = r.Numero();
    i.imTax_id = r.Cardinal();
    i.imTax_incluir = r.Moeda();
    i.imTax_incluido = r.Moeda();
    const QString taxas = r.Campo();
    i.imDebDev = r.Moeda();
    i.imObs = r.Texto();
    i.imDadosFiscais = r.Texto();
    i.imxPed = r.Texto();
    i.imiItemPed = r.Inteiro();
    i.imComboPai = r.Booleano();
    i.imComboFilho = r.Booleano();
    i.SetPagEspStr(r.Campo());
    i._Recibo = r.Booleano();
    i._Operacao = std::uint8_t(r.Inteiro());
    i.imUID_ComboPai = r.Guid();
    i.imNaoAtualizaCusto = r.Booleano();
    i.imTaxIsento = r.Booleano();
    i.imTax_valor_isento = r.Moeda();
    i.imVq = r.Booleano();
    i.SetTaxItensStr(taxas);
}

} // namespace

void TqzItemMovEst::SetAsString(const QString &S) {
    // A trial read on a scratch item first: a text that fails leaves this item as it was.
    {
        TqzItemMovEst ensaio(MovEst(), ParaLer{});
        LeItem(ensaio, S);
    }
    LeItem(*this, S);
}

QString TqzItensMovEst::AsString() const {
    std::vector<QString> textos;
    for (const auto &i : FItens)
        textos.push_back(i->AsString());
    return JuntaLista(textos, NivelListaItemMovEst);
}

void TqzItensMovEst::SetAsString(const QString &S) {
    std::vector<std::unique_ptr<TqzItemMovEst>> novos;
    for (const QStringView t : SeparaListaVistas(S, NivelListaItemMovEst)) {
        auto item = std::make_unique<TqzItemMovEst>(FMovEst, TqzItemMovEst::ParaLer{});
        LeItem(*item, t);
        novos.push_back(std::move(item));
    }
    FItens = std::move(novos);
}

// --- the sale recovery file ---

QString TqzItemMovEst::TempStr() const {
    const QString sep = QStringLiteral(";");
    return QString::number(imProduto) + sep + FloatToStrPonto(imQuant) + sep + MoedaToStrPonto(imUnitario) +
           sep + MoedaToStrPonto(imTotalSemDesc) + sep + MoedaToStrPonto(imDescItem) + sep +
           FloatToStrPonto(imDescPerc) + sep + (imDescPorPerc ? u'1' : u'0') + sep +
           (imPermSemEstoque ? u'1' : u'0');
}

void TqzItemMovEst::SetTempStr(const QString &S) {
    QString resto = S.trimmed();
    QString campos[8];
    for (int n = 0; n < 7; ++n)
        PegaAte(resto, QStringLiteral(";"), campos[n]);
    campos[7] = resto;
    bool ok = false;
    const qint64 produto = campos[0].trimmed().toLongLong(&ok);
    imProduto = ok && produto >= 0 && produto <= qint64(UINT32_MAX) ? std::uint32_t(produto) : 0;
    imQuant = StrToFloatPonto(campos[1]);
    imUnitario = StrToMoedaPonto(campos[2]);
    imTotalSemDesc = StrToMoedaPonto(campos[3]);
    imDescItem = StrToMoedaPonto(campos[4]);
    imDescPerc = StrToFloatPonto(campos[5]);
    imDescPorPerc = campos[6] == QStringLiteral("1");
    imPermSemEstoque = campos[7] == QStringLiteral("1");
}

QString ArqTempItens() {
    return CaminhoPrograma(QStringLiteral("ItensME.temp"));
}

void ApagaArqTempItens() {
    if (QFile::exists(ArqTempItens())) QFile::remove(ArqTempItens());
}

void TqzItensMovEst::SaveTemp() const {
    QString texto;
    for (const auto &i : FItens)
        if (!i->imComboFilho) texto += i->TempStr() + QStringLiteral("\r\n");
    // Written to a new file and moved over the old one, so a crash mid-write leaves the last whole copy.
    QSaveFile f(ArqTempItens());
    if (!f.open(QIODevice::WriteOnly) || f.write(qz::Win1252::encode(texto)) < 0 || !f.commit())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                     .arg(ArqTempItens(), f.errorString())
                                     .toStdString());
}

void TqzItensMovEst::LoadTemp() {
    QFile f(ArqTempItens());
    if (!f.exists()) return;
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                                     .arg(ArqTempItens(), f.errorString())
                                     .toStdString());
    const QString texto = qz::Win1252::decode(f.readAll());
    for (QString linha : texto.split(u'\n')) {
        if (linha.endsWith(u'\r')) linha.chop(1);
        // A blank line stands for no item.
        if (linha.trimmed().isEmpty()) continue;
        TqzItemMovEst *item = NewItem();
        item->SetTempStr(linha);
        if (OnLoadTempItem) OnLoadTempItem(*item);
    }
}
