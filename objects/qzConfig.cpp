/*
 * Builds a configuration object from the system locale, exposes its fields by name through one
 * property table, and decides which instance a caller gets from ConfigGlobal. Copying between
 * configurations runs over that table, so reading and writing follow the getters and setters
 * registered there. ConfigGlobal looks first at a per-thread pointer, which a TConfigEmVigor
 * object sets for its own lifetime, and falls back to one shared instance created on first use.
 * The mutex covers the creation and swap of that shared instance, not the later use of the
 * references handed out.
 */
#include "objects/qzConfig.h"

#include <mutex>

// The locale is stored in the initializer list because both lines of the body read it back from
// FLocaleSistema.
TqzConfig::TqzConfig(const QLocale &LocaleSistema) : TqzClasse(tcConfig), FLocaleSistema(LocaleSistema) {
    // A pt_BR system starts with TrocoMax 100, a de_DE one with 1000. It is a starting value: the
    // field is in the property table, so AssignConfig overwrites it.
    TrocoMax = qz::Currency::fromInt(FLocaleSistema.territory() == QLocale::Brazil ? 100 : 1000);
    Pais = PaisDoLocale(FLocaleSistema);
}

TqzConfig::~TqzConfig() {
    // The call is made here and not left to the base class because the fields and the overrides of
    // this class still exist while this body runs; in a base destructor they would already be
    // gone.
    NotificaDestruicao();
}

QString TqzConfig::PaisDoLocale(const QLocale &Locale) {
    // A service started with the C locale names no country; the program's home country then, since "erro"
    // would hide the fiscal commands with no way back from the program.
    if (Locale.territory() == QLocale::AnyTerritory) return PaisPadrao;
    // Gives the territory's short code, so pt_BR yields "BR" and de_DE yields "DE".
    const QString codigo = QLocale::territoryToCode(Locale.territory());
    // Qt returns an empty string for a territory it has no code for, and that too ends in
    // PaisPadrao, so Pais is not left blank by this lookup.
    return codigo.isEmpty() ? PaisPadrao : codigo;
}

// The table ties each property name to a field, or to a getter and setter pair where the stored
// form differs from the exchanged one or access needs extra work, as with Endereco_Loja. A new
// configuration field must be entered here, or AssignConfig will not copy it.
const TPropTable &TqzConfig::TabelaPropriedades() {
    using C = TqzConfig;
    // A function-local static is built once, on the first call, and C++ makes concurrent first
    // calls wait for it. The base class table is passed in first, so it is built before this one.
    static const TPropTable t(TqzClasse::TabelaPropriedades(),
                              {
                                  Prop("TamCodigoAuto", &C::TamCodigoAuto),
                                  Prop("fmt_moeda", &C::fmt_moeda),
                                  Prop("fmt_decimais", &C::fmt_decimais),
                                  Prop("fmt_simbmoeda", &C::fmt_simbmoeda),
                                  Prop("fmt_sep_decimal", &C::fmt_sep_decimal),
                                  Prop("fmt_sep_milhar", &C::fmt_sep_milhar),
                                  Prop("fmt_QtdDec", &C::fmt_QtdDec),
                                  Prop("fmt_Hora", &C::fmt_Hora),
                                  Prop("Endereco_Loja", &C::GetEndereco_Loja, &C::SetEndereco_Loja),
                                  Prop("ValOrc_Tempo", &C::ValOrc_Tempo),
                                  Prop("ValOrc_UTempo", &C::ValOrc_UTempo),
                                  Prop("ObsPadraoOrcamento", &C::ObsPadraoOrcamento),
                                  Prop("ObsNF", &C::ObsNF),
                                  Prop("EmailOrc_Enviar", &C::EmailOrc_Enviar),
                                  Prop("EmailOrc_FromName", &C::EmailOrc_FromName),
                                  Prop("EmailOrc_FromEmail", &C::EmailOrc_FromEmail),
                                  Prop("EmailOrc_Subject", &C::EmailOrc_Subject),
                                  Prop("EmailOrc_Body", &C::EmailOrc_Body),
                                  Prop("DocOrc_Imprimir", &C::DocOrc_Imprimir),
                                  Prop("DocOrc_NomeLoja", &C::DocOrc_NomeLoja),
                                  Prop("CodProdutoDuplicados", &C::CodProdutoDuplicados),
                                  Prop("AutoCad", &C::AutoCad),
                                  Prop("QuickCad", &C::QuickCad),
                                  Prop("Margem", &C::Margem),
                                  Prop("PrecoAuto", &C::PrecoAuto),
                                  Prop("ProdPropria", &C::ProdPropria),
                                  Prop("ComissaoPerc", &C::ComissaoPerc),
                                  Prop("ComissaoLucro", &C::ComissaoLucro),
                                  Prop("CodBarBal", &C::CodBarBal),
                                  Prop("CodBarBalTam", &C::CodBarBalTam),
                                  Prop("CodBarBalIdent", &C::CodBarBalIdent),
                                  Prop("CodBarBalInicioCod", &C::CodBarBalInicioCod),
                                  Prop("CodBarBalTamCod", &C::CodBarBalTamCod),
                                  Prop("CodBarBalValor", &C::CodBarBalValor),
                                  Prop("CodBarBalPPInicio", &C::CodBarBalPPInicio),
                                  Prop("CodBarBalPPTam", &C::CodBarBalPPTam),
                                  Prop("CodBarBalPPDig", &C::CodBarBalPPDig),
                                  Prop("CodBarMaxQtdDig", &C::CodBarMaxQtdDig),
                                  Prop("CodBarArredondar", &C::CodBarArredondar),
                                  Prop("CodBarBalPrecoDef", &C::CodBarBalPrecoDef),
                                  Prop("RecImprimir", &C::RecImprimir),
                                  Prop("RecTipoImpressora", &C::RecTipoImpressora),
                                  Prop("RecMatricial", &C::RecMatricial),
                                  Prop("RecPorta", &C::RecPorta),
                                  Prop("RecSalto", &C::RecSalto),
                                  Prop("RecLargura", &C::RecLargura),
                                  Prop("RecCortaFolha", &C::RecCortaFolha),
                                  Prop("RecRodape", &C::RecRodape),
                                  Prop("RecNomeLoja", &C::RecNomeLoja),
                                  Prop("RecImprimeMeioPagto", &C::RecImprimeMeioPagto),
                                  Prop("RecPrefixoMeioPagto", &C::RecPrefixoMeioPagto),
                                  Prop("DocParam_Email", &C::DocParam_Email),
                                  Prop("DocParam_Tel", &C::DocParam_Tel),
                                  Prop("DocParam_Tel2", &C::DocParam_Tel2),
                                  Prop("DocParam_Cidade", &C::DocParam_Cidade),
                                  Prop("DocParam_End", &C::DocParam_End),
                                  Prop("DocParam_CEP", &C::DocParam_CEP),
                                  Prop("DocParam_CNPJ", &C::DocParam_CNPJ),
                                  Prop("DocParam_IE", &C::DocParam_IE),
                                  Prop("DocParam_Site", &C::DocParam_Site),
                                  Prop("DocParam_Facebook", &C::DocParam_Facebook),
                                  Prop("DocParam_Instagram", &C::DocParam_Instagram),
                                  Prop("DocParam_Whats", &C::DocParam_Whats),
                                  Prop("DocParam_Whats2", &C::DocParam_Whats2),
                                  Prop("DocParam_InfoExtra", &C::DocParam_InfoExtra),
                                  Prop("RecAddObsItem", &C::RecAddObsItem),
                                  Prop("ManterSaldoCaixa", &C::ManterSaldoCaixa),
                                  Prop("EscondeTextoBotoes", &C::EscondeTextoBotoes),
                                  Prop("CampoLocalizaCli", &C::CampoLocalizaCli),
                                  Prop("LimitePadraoDebito", &C::LimitePadraoDebito),
                                  Prop("Conta", &C::Conta),
                                  Prop("IDLoja", &C::IDLoja),
                                  Prop("EmailEnviarCaixa", &C::EmailEnviarCaixa),
                                  Prop("EmailIdent", &C::EmailIdent),
                                  Prop("EmailDestino", &C::EmailDestino),
                                  Prop("EmailConteudo", &C::EmailConteudo),
                                  Prop("RelCaixaAuto", &C::RelCaixaAuto),
                                  Prop("ExpCSV", &C::ExpCSV),
                                  Prop("NaoVenderAlemEstoque", &C::NaoVenderAlemEstoque),
                                  Prop("AutoSortGridCaixa", &C::AutoSortGridCaixa),
                                  Prop("AutoObsAoCancelar", &C::AutoObsAoCancelar),
                                  Prop("FidAtivo", &C::FidAtivo),
                                  Prop("FidVendaValor", &C::FidVendaValor),
                                  Prop("FidVendaPontos", &C::FidVendaPontos),
                                  Prop("FidParcial", &C::FidParcial),
                                  Prop("FidAutoPremiar", &C::FidAutoPremiar),
                                  Prop("FidAutoPremiarValor", &C::FidAutoPremiarValor),
                                  Prop("FidAutoPremiarPontos", &C::FidAutoPremiarPontos),
                                  Prop("FidMostrarSaldoAdmin", &C::FidMostrarSaldoAdmin),
                                  Prop("FidMsg", &C::FidMsg),
                                  Prop("FidMsgTitulo", &C::FidMsgTitulo),
                                  Prop("FidMsgTexto", &C::FidMsgTexto),
                                  Prop("PastaDownload", &C::PastaDownload),
                                  Prop("ExigeDadosMinimos", &C::ExigeDadosMinimos),
                                  Prop("CidadePadrao", &C::CidadePadrao),
                                  Prop("UFPadrao", &C::UFPadrao),
                                  Prop("DadosMinimos", &C::DadosMinimos),
                                  Prop("PedirSaldoI", &C::PedirSaldoI),
                                  Prop("AvisouNFe", &C::AvisouNFe),
                                  Prop("PedirSaldoF", &C::PedirSaldoF),
                                  Prop("CamposCliCC", &C::GetCamposCliCC, &C::SetCamposCliCC),
                                  Prop("ServerDir", &C::ServerDir),
                                  Prop("Banners", &C::Banners),
                                  Prop("Botoes", &C::Botoes),
                                  Prop("Recursos", &C::Recursos),
                                  Prop("ConfirmarDebito", &C::ConfirmarDebito),
                                  Prop("ExigirVendedor", &C::ExigirVendedor),
                                  Prop("TelaPosVenda_Mostrar", &C::TelaPosVenda_Mostrar),
                                  Prop("TelaPosVenda_BtnDef", &C::TelaPosVenda_BtnDef),
                                  Prop("Urls", &C::GetUrls, &C::SetUrls),
                                  Prop("TrocoMax", &C::TrocoMax),
                                  Prop("Flags", &C::GetFlags, &C::SetFlags),
                                  Prop("Pais", &C::Pais),
                                  Prop("NomeCodigo2", &C::NomeCodigo2),
                                  Prop("tax_id_def", &C::tax_id_def),
                                  Prop("TranspEntPadrao", &C::TranspEntPadrao),
                                  Prop("FretePadrao", &C::FretePadrao),
                                  Prop("modFretePadrao", &C::modFretePadrao),
                                  Prop("DesativarFrete", &C::DesativarFrete),
                                  Prop("DesativarTranspEnt", &C::DesativarTranspEnt),
                                  Prop("TranspEntPadraoDev", &C::TranspEntPadraoDev),
                                  Prop("FretePadraoDev", &C::FretePadraoDev),
                                  Prop("modFretePadraoDev", &C::modFretePadraoDev),
                                  Prop("DesativarFreteDev", &C::DesativarFreteDev),
                                  Prop("DesativarTranspEntDev", &C::DesativarTranspEntDev),
                                  Prop("Parameters", &C::GetParameters, &C::SetParameters),
                                  Prop("TxItens", &C::TxItens),
                                  Prop("Tiluza", &C::Tiluza),
                                  Prop("OcultarAvisoTiluza", &C::OcultarAvisoTiluza),
                                  Prop("StoreData", &C::StoreData),
                                  Prop("TamFonte", &C::TamFonte),
                              });
    return t;
}

// Together with SetEndereco_Loja this maps an unset Guid to empty text and back, so "no address"
// makes the round trip without being turned into Guid text.
QString TqzConfig::GetEndereco_Loja() const {
    return FEndereco_Loja.isEmpty() ? QString() : FEndereco_Loja.toString();
}

void TqzConfig::SetEndereco_Loja(const QString &Valor) {
    // Empty text is caught before the parser and clears the address; any other text goes to
    // qz::Guid::parse.
    FEndereco_Loja = Valor.isEmpty() ? qz::Guid::empty() : qz::Guid::parse(Valor);
}

// Copies property by property through the table instead of assigning the object, so setters run
// and whatever has no table entry, such as FLocaleSistema, stays as it is in the target. The
// writes are made one after another: if one throws, the properties before it keep their new
// values.
void TqzConfig::AssignConfig(const TqzConfig &Fonte) {
    if (&Fonte == this) return;
    for (const TPropInfo *p : TabelaPropriedades()) {
        // These two keep the target's own values. The match is on the exact, case-sensitive name,
        // so renaming either entry in the table without changing it here would silently start
        // copying it.
        if (p->Nome == QLatin1String("fmt_QtdDec") || p->Nome == QLatin1String("Urls")) continue;
        p->Grava(*this, p->Le(Fonte));
    }
}

namespace {

// Guards the pointer held by instancia(). It is not recursive, so code that runs while it is held
// must not come back to ConfigGlobal on a thread without its own configuration.
std::mutex mutexGlobal;
// Does not own the object; the TConfigEmVigor that set it does the keeping. Each thread starts
// with null, so a new thread does not inherit the configuration of the one that started it.
thread_local TqzConfig *configDaThread = nullptr;

// Keeping the pointer inside a function has it constructed on first use, so it is also ready for
// calls made while other static objects are being initialized. Callers hold mutexGlobal.
std::unique_ptr<TqzConfig> &instancia() {
    static std::unique_ptr<TqzConfig> c;
    return c;
}

} // namespace

TqzConfig &ConfigGlobal() {
    // No lock is needed here, since the pointer belongs to the calling thread.
    if (configDaThread) return *configDaThread;
    std::lock_guard lock(mutexGlobal);
    auto &c = instancia();
    // The constructor runs with the mutex held, which is what stops two threads from each creating
    // an instance.
    if (!c) c = std::make_unique<TqzConfig>();
    return *c;
}

// Remembers the thread's previous pointer so that scopes can nest: with A in force and B opened
// inside it, ConfigGlobal returns B, then A again once B ends, then the shared instance. Objects
// must therefore end in reverse order and on the thread that created them.
TConfigEmVigor::TConfigEmVigor(std::shared_ptr<TqzConfig> Config)
    : FConfig(std::move(Config)), FAnterior(configDaThread) {
    // Tests the member because the parameter has already been moved from. A null configuration
    // leaves the current one in force.
    if (FConfig) configDaThread = FConfig.get();
}

TConfigEmVigor::~TConfigEmVigor() {
    // Runs before the FConfig member is released, so the thread pointer has moved off this
    // configuration by the time its last reference may go.
    configDaThread = FAnterior;
}

// Installs a new shared instance and hands back the previous one, which is null if none had been
// created yet. References obtained earlier from ConfigGlobal still point to the returned object,
// so the caller must keep it until they are out of use. Threads inside a TConfigEmVigor scope with
// a configuration do not see the change until it ends.
std::unique_ptr<TqzConfig> TrocaConfigGlobal(std::unique_ptr<TqzConfig> Nova) {
    std::lock_guard lock(mutexGlobal);
    // Null means a reset to a configuration with default values.
    if (!Nova) Nova = std::make_unique<TqzConfig>();
    std::swap(instancia(), Nova);
    // After the swap Nova holds the old instance. Returning it leaves its destruction, and the
    // notification that goes with it, to the caller, after the mutex has been released.
    return Nova;
}
