#pragma once
// The store-wide configuration: the settings every terminal of the store shares, kept by the store server in
// table Config and handed to each client, and the operations that turn them into behaviour (number format,
// money cut and rounding, automatic price, loyalty points, scale barcodes, minimum customer data, switches).
//
// The settings are the published properties, in stream order; each is a public member named as its property,
// except those behind accessors (Endereco_Loja, Urls and the three list-backed texts).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QLocale>
#include <QString>
#include <QStringList>

#include "objects/qzClasse.h"
#include "platform/core/Currency.h"
#include "platform/core/Guid.h"
#include "platform/core/StringList.h"
#include "platform/core/Variant.h"

namespace qz::db {
class Dataset;
}

// A decoded scale barcode.
struct TqzCodBarBalInfo {
    // Empty when the barcode is not a scale barcode.
    QString Codigo;
    // The price or the weight the barcode carries.
    double Valor = 0;
    bool ValorPreco = false;
};

void LimpaInfoBal(TqzCodBarBalInfo &Info);
bool InfoBalVazia(const TqzCodBarBalInfo &Info);
// Flag and Info.ValorPreco.
bool InfoBalValor(const TqzCodBarBalInfo &Info, bool Flag);

// Money cut toward zero to n decimals: n = -1 is the program's currency decimals (as last applied), n < 1
// keeps the whole part; 1.2399 gives 1.23 and -1.2399 gives -1.23 with n = 2.
qz::Currency TruncaDecimais(int n, qz::Currency x);
// The same on a number: written with 10 decimals first (halves away from zero), then cut, so that
// 1.999 gives 1.99 and 1.99999999999 gives 2.00.
double TruncaDecimais(int n, double x);
// Rounded half away from zero on the decimal value (1.995 gives 2.00); n < 0 is the currency decimals,
// n = 0 gives a whole number.
qz::Currency ArredondaDecimais(int n, qz::Currency x);
double ArredondaDecimais(int n, double x);

// The 16 customer fields of the minimum-data check, "caption=field name", indexed from 0 as DadosMinimos
// names them.
const qz::StringList &CamposCliDadosMin();
// The 21 names of store data that print templates can use, in order.
const QStringList &NomesParamsTemplate();

class TqzConfig : public TqzClasse {
public:
    // The system locale gives the defaults of TrocoMax and Pais and the system number format; tests pass one.
    explicit TqzConfig(const QLocale &LocaleSistema = QLocale::system());
    ~TqzConfig() override;

    static const TPropTable &TabelaPropriedades();
    const TPropTable &Propriedades() const override { return TabelaPropriedades(); }
    // The same for every configuration object.
    qz::Variant GetChave() const override { return 0; }

    // Every setting of Fonte, field by field, except fmt_QtdDec and Urls.
    void AssignConfig(const TqzConfig &Fonte);

    // --- published settings, in stream order ---
    std::uint8_t TamCodigoAuto = 6;
    bool fmt_moeda = false;
    std::uint8_t fmt_decimais = 2;
    QString fmt_simbmoeda;
    // First character used.
    QString fmt_sep_decimal;
    QString fmt_sep_milhar;
    std::uint8_t fmt_QtdDec = 0;
    QString fmt_Hora;
    // Endereco_Loja: GetEndereco_Loja / SetEndereco_Loja below.
    std::uint16_t ValOrc_Tempo = 0;
    std::uint8_t ValOrc_UTempo = 0;
    QString ObsPadraoOrcamento;
    bool ObsNF = false;
    bool EmailOrc_Enviar = true;
    QString EmailOrc_FromName;
    QString EmailOrc_FromEmail;
    QString EmailOrc_Subject;
    QString EmailOrc_Body;
    bool DocOrc_Imprimir = true;
    QString DocOrc_NomeLoja;
    bool CodProdutoDuplicados = false;
    bool AutoCad = false;
    bool QuickCad = true;
    // Percent.
    double Margem = 0;
    bool PrecoAuto = false;
    bool ProdPropria = false;
    double ComissaoPerc = 0;
    bool ComissaoLucro = false;
    bool CodBarBal = false;
    std::uint8_t CodBarBalTam = 13;
    QString CodBarBalIdent = QStringLiteral("2");
    // Positions count from 1.
    std::uint8_t CodBarBalInicioCod = 2;
    std::uint8_t CodBarBalTamCod = 5;
    bool CodBarBalValor = true;
    std::uint8_t CodBarBalPPInicio = 7;
    std::uint8_t CodBarBalPPTam = 5;
    std::uint8_t CodBarBalPPDig = 2;
    std::uint8_t CodBarMaxQtdDig = 3;
    // 0: never rounded up.
    std::uint8_t CodBarArredondar = 4;
    bool CodBarBalPrecoDef = false;
    // 0 off, 1 on, 2 automatic.
    std::uint8_t RecImprimir = 0;
    QString RecTipoImpressora;
    bool RecMatricial = false;
    QString RecPorta = QStringLiteral("1");
    std::uint8_t RecSalto = 10;
    std::uint8_t RecLargura = 40;
    bool RecCortaFolha = false;
    QString RecRodape;
    QString RecNomeLoja = QStringLiteral("NOME DA LOJA");
    bool RecImprimeMeioPagto = true;
    QString RecPrefixoMeioPagto;
    QString DocParam_Email;
    QString DocParam_Tel;
    QString DocParam_Tel2;
    QString DocParam_Cidade;
    QString DocParam_End;
    QString DocParam_CEP;
    QString DocParam_CNPJ;
    QString DocParam_IE;
    QString DocParam_Site;
    QString DocParam_Facebook;
    QString DocParam_Instagram;
    QString DocParam_Whats;
    QString DocParam_Whats2;
    QString DocParam_InfoExtra;
    bool RecAddObsItem = true;
    bool ManterSaldoCaixa = false;
    bool EscondeTextoBotoes = false;
    std::uint8_t CampoLocalizaCli = 0;
    double LimitePadraoDebito = 0;
    QString Conta;
    std::uint32_t IDLoja = 0;
    bool EmailEnviarCaixa = false;
    QString EmailIdent;
    QString EmailDestino;
    // One "1" or "0" per part of the cash report (cce).
    QString EmailConteudo;
    bool RelCaixaAuto = true;
    bool ExpCSV = false;
    bool NaoVenderAlemEstoque = false;
    bool AutoSortGridCaixa = false;
    bool AutoObsAoCancelar = false;
    bool FidAtivo = false;
    qz::Currency FidVendaValor;
    std::int32_t FidVendaPontos = 0;
    bool FidParcial = false;
    bool FidAutoPremiar = false;
    qz::Currency FidAutoPremiarValor;
    std::int32_t FidAutoPremiarPontos = 0;
    bool FidMostrarSaldoAdmin = false;
    bool FidMsg = false;
    QString FidMsgTitulo;
    QString FidMsgTexto;
    QString PastaDownload;
    bool ExigeDadosMinimos = false;
    QString CidadePadrao;
    QString UFPadrao;
    // Comma-separated indexes into CamposCliDadosMin().
    QString DadosMinimos;
    bool PedirSaldoI = true;
    bool AvisouNFe = false;
    bool PedirSaldoF = true;
    // CamposCliCC: GetCamposCliCC / SetCamposCliCC below.
    QString ServerDir;
    QString Banners;
    QString Botoes;
    // One "1" or "0" per feature number (GetRecursoOn).
    QString Recursos;
    bool ConfirmarDebito = true;
    bool ExigirVendedor = false;
    bool TelaPosVenda_Mostrar = true;
    std::uint8_t TelaPosVenda_BtnDef = 1;
    // Urls: GetUrls / SetUrls below.
    // 100.00 on a Brazilian system, else 1000.00 (set by the constructor).
    qz::Currency TrocoMax;
    // Flags: GetFlags / SetFlags below.
    // ISO 3166 code; at creation the system locale's ("erro" when it has none).
    QString Pais;
    QString NomeCodigo2;
    std::uint32_t tax_id_def = 0;
    std::uint32_t TranspEntPadrao = 0;
    qz::Currency FretePadrao;
    // NF-e modFrete code; 9 = no freight.
    std::uint8_t modFretePadrao = 9;
    bool DesativarFrete = false;
    bool DesativarTranspEnt = false;
    std::uint32_t TranspEntPadraoDev = 0;
    qz::Currency FretePadraoDev;
    std::uint8_t modFretePadraoDev = 1;
    bool DesativarFreteDev = false;
    bool DesativarTranspEntDev = false;
    // Parameters: GetParameters / SetParameters below.
    bool TxItens = false;
    bool Tiluza = false;
    bool OcultarAvisoTiluza = false;
    QString StoreData;
    // Points of the roll statements printed as text (8 to 14).
    std::uint8_t TamFonte = 10;

    // --- settings behind accessors ---
    // The empty text for the empty GUID, else the braced GUID; empty text sets the empty GUID, any other text
    // must be a GUID (qz::GuidError otherwise).
    QString GetEndereco_Loja() const;
    void SetEndereco_Loja(const QString &Valor);
    const qz::Guid &Endereco_LojaGuid() const { return FEndereco_Loja; }
    // The service-URL table as name=value text, kept as it came.
    const QString &GetUrls() const { return FUrls; }
    void SetUrls(const QString &Valor) { FUrls = Valor; }
    // The lists as one text, a line per entry.
    QString GetFlags() const { return FFlags.text(); }
    void SetFlags(const QString &Valor) { FFlags.setText(Valor); }
    QString GetParameters() const { return FParameters.text(); }
    void SetParameters(const QString &Valor) { FParameters.setText(Valor); }
    QString GetCamposCliCC() const { return FCamposCliCC.text(); }
    void SetCamposCliCC(const QString &Valor) { FCamposCliCC.setText(Valor); }
    qz::StringList &ListaFlags() { return FFlags; }
    const qz::StringList &ListaFlags() const { return FFlags; }
    qz::StringList &ListaParameters() { return FParameters; }
    const qz::StringList &ListaParameters() const { return FParameters; }
    qz::StringList &ListaCamposCliCC() { return FCamposCliCC; }
    const qz::StringList &ListaCamposCliCC() const { return FCamposCliCC; }
    // Another name of RecMatricial.
    bool RecBobina() const { return RecMatricial; }
    void SetRecBobina(bool Valor) { RecMatricial = Valor; }

    // --- number format ---
    // The configured values when fmt_moeda is on, else the system locale's.
    int fmt_decimais_norm() const;
    QString fmt_simbmoeda_norm() const;
    // QChar() for none.
    QChar fmt_sep_decimal_norm() const;
    QChar fmt_sep_milhar_norm() const;
    // Makes the configured format (or the system's) the program's format (qz::setProgramFormat) and the
    // currency format of grids and editors; does nothing while the five format settings are those of the last
    // application. A failure goes to the debug log.
    void ApplyFmtMoeda();
    // The currency display format of grids and editors, as last applied ("R$ ,0.00;-R$ ,0.00").
    const QString &FmtMoedaGrid() const { return FFmtMoedaGrid; }
    // Display masks of unit prices and of quantities.
    QString cxMaskUnitario() const;
    QString cxMaskQtd() const;
    // The system locale shows times with AM and PM.
    bool getFormatHora() const;

    // --- money ---
    // The automatic sale price of a cost: Margem when Markup is null; 0 for a markup at or below 0.009.
    qz::Currency CalcPreco(const qz::Variant &Markup, qz::Currency Custo) const;

    // --- loyalty ---
    double CalcPontos(qz::Currency Valor) const;
    bool PodeFidelidade() const { return FidAtivo; }
    bool FidAutoPremiarAtivo() const;
    bool FidPremiarAutomaticamente(double Pontos) const;

    // --- scale barcodes ---
    // True when CodBar is a scale barcode; Info is emptied first and filled when it is one.
    bool DecodeCodBarBalanca(const QString &CodBar, TqzCodBarBalInfo &Info) const;
    // A weighed quantity cut to CodBarMaxQtdDig decimals, one up when the next decimal digit reaches
    // CodBarArredondar.
    double PrecisaoBalanca(double Quant) const;

    // --- customers ---
    // The current row of a customer dataset has every field the minimum data asks for.
    bool DadosMinOk(qz::db::Dataset &Tab) const;

    // --- country and printing ---
    QString PaisNorm() const;
    bool PaisBrasil() const;
    bool RecPrinterGeneric() const;
    bool ImpOutras() const;

    // --- switches ---
    // Part n (from 0) of the cash report e-mail is on.
    bool cce(int n) const;
    // Feature i (from 1) is on.
    bool GetRecursoOn(int i) const;
    void SetRecursoOn(int i, bool Ligado);
    bool DebitoCCAtivo() const;
    // The debt limit of a customer without one of its own (the stream keeps it as a double).
    qz::Currency LimiteDebitoPadrao() const;
    // Read once, then kept.
    bool ParamLiberaMenu() const;

    const QLocale &LocaleSistema() const { return FLocaleSistema; }
    // The system locale's numbers, or the store country's where the system locale is C or has no country.
    QLocale LocaleNumeros() const;

private:
    // The locale's ISO 3166 country code, PaisPadrao when it has none.
    static QString PaisDoLocale(const QLocale &Locale);
    static inline const QString PaisPadrao = QStringLiteral("BR");

    QLocale FLocaleSistema;
    qz::Guid FEndereco_Loja;
    QString FUrls;
    qz::StringList FFlags;
    qz::StringList FParameters;
    qz::StringList FCamposCliCC;
    // The five format settings of the last ApplyFmtMoeda.
    std::optional<QString> FChaveFmtMoeda;
    QString FFmtMoedaGrid;
    mutable std::optional<bool> FParamLiberaMenu;
};

// The program's one configuration, created on first use and freed at program end.
TqzConfig &ConfigGlobal();
// Puts another instance in its place (tests) and hands back the one it replaces (nullptr when none was made
// yet); a nullptr argument puts a new default one there.
std::unique_ptr<TqzConfig> TrocaConfigGlobal(std::unique_ptr<TqzConfig> Nova);

// While one lives on this thread, ConfigGlobal() on this thread answers with its configuration, which nobody
// changes once it is given here: a store-server request reads one snapshot from start to end while a
// configuration save publishes the next one beside it.
class TConfigEmVigor {
public:
    explicit TConfigEmVigor(std::shared_ptr<TqzConfig> Config);
    ~TConfigEmVigor();
    TConfigEmVigor(const TConfigEmVigor &) = delete;
    TConfigEmVigor &operator=(const TConfigEmVigor &) = delete;

private:
    std::shared_ptr<TqzConfig> FConfig;
    TqzConfig *FAnterior;
};

// What refreshes the formats of grids and editors and the display texts after ApplyFmtMoeda has changed the
// format; the screens set it, and while it is empty nothing more happens.
std::function<void()> SetAoAplicarFmtMoeda(std::function<void()> Proc);
