#pragma once
// The request, event and result numbers the store server itself deals with.
#include <cstdint>

namespace qz::server {

// Requests.
constexpr std::int32_t ReqLogin = 9356;
constexpr std::int32_t ReqLogout = 9357;
constexpr std::int32_t ReqNovoObj = 9358;
constexpr std::int32_t ReqAlteraObj = 9359;
constexpr std::int32_t ReqApagaObj = 9360;
constexpr std::int32_t ReqObtemLista = 9361;
constexpr std::int32_t ReqObtemStreamConfig = 9370;
constexpr std::int32_t ReqObtemPastaServ = 9385;
constexpr std::int32_t ReqCancelaTran = 9393;
constexpr std::int32_t ReqSalvaMovEst = 9394;
constexpr std::int32_t ReqSalvaDebito = 9395;
constexpr std::int32_t ReqAbreCaixa = 9397;
constexpr std::int32_t ReqFechaCaixa = 9398;
constexpr std::int32_t ReqSalvaLancExtra = 9405;
constexpr std::int32_t ReqSalvaCredito = 9406;
constexpr std::int32_t ReqCorrigeDataCaixa = 9407;
constexpr std::int32_t ReqAjustaPontosFid = 9412;
constexpr std::int32_t ReqKeepAlive = 9414;
constexpr std::int32_t ReqDownloadArq = 9416;
constexpr std::int32_t ReqUploadArq = 9418;
constexpr std::int32_t ReqDownloadArqInterno = 9431;
constexpr std::int32_t ReqGetLoginData = 9432;
constexpr std::int32_t ReqZerarEstoque = 9433;
constexpr std::int32_t ReqReemitirNFCe = 9436;
constexpr std::int32_t ReqTableUpdated = 9438;
constexpr std::int32_t ReqSalvaCC = 9444;
constexpr std::int32_t ReqReprocessarCancelamentoVq = 9445;
// The store's identity (16 bytes, a GUID), which a terminal compares with the database it opened.
constexpr std::int32_t ReqObtemIdLoja = 9446;

// Events (carried in the block of message 9453).
constexpr std::int32_t EvAtualizaObj = 11025;
constexpr std::int32_t EvNovoObj = 11026;
constexpr std::int32_t EvDestroiObj = 11027;
constexpr std::int32_t EvServidorDesativado = 11028;
constexpr std::int32_t EvTableUpdated = 11046;

// Result codes the server layer answers itself.
constexpr std::int32_t ResOk = 0;
constexpr std::int32_t ResTipoClasseInvalido = 1;
constexpr std::int32_t ResItemInexistente = 3;
constexpr std::int32_t ResUsuarioSenhaInvalida = 5; // one code for a wrong user and a wrong password
constexpr std::int32_t ResErroBD = 6;               // "Erro acessando banco de dados do servidor"
constexpr std::int32_t ResHandleInvalido = 7; // "Handle de Cliente Inválido!": before login, foreign handle
constexpr std::int32_t ResItemRepetido = 8;
constexpr std::int32_t ResNaoDisponivel = 14;    // a request this server does not serve (yet)
constexpr std::int32_t ResRegistroInvalido = 19; // a request record of the wrong size or form
constexpr std::int32_t ResSemDireito = 22;
constexpr std::int32_t ResArquivoNaoEncontrado = 30;
constexpr std::int32_t ResFalhaTransferencia = 57;
constexpr std::int32_t ResFalhaDownload = 65;

// Codes of an exception inside a routine.
constexpr std::int32_t ResExcObtemStreamListaObj = 503;
constexpr std::int32_t ResExcFechaCaixa = 505;
constexpr std::int32_t ResExcSalvaDebito = 516;
constexpr std::int32_t ResExcSalvaLancExtra = 520;
constexpr std::int32_t ResExcSalvaMovEst = 522;
constexpr std::int32_t ResExcApagaObj = 528;
constexpr std::int32_t ResExcObtemStreamConfig = 534;
constexpr std::int32_t ResExcSalvaStreamObj = 535;
constexpr std::int32_t ResExcCorrigeDataCaixa = 542;
constexpr std::int32_t ResExcLogin = 543;
constexpr std::int32_t ResExcAbreCaixa = 546;
constexpr std::int32_t ResExcAjustaPontosFid = 548;
constexpr std::int32_t ResExcCancelaTran = 551;
constexpr std::int32_t ResExcZerarEstoque = 555;
constexpr std::int32_t ResExcReemitirNFCe = 557;
constexpr std::int32_t ResExcSalvaCC = 561;
constexpr std::int32_t ResExcReprocessarCancelamentoVq = 564;

// Requests a connection may make before it has logged in.
constexpr bool allowedBeforeLogin(std::int32_t id) {
    return id == ReqLogin || id == ReqLogout || id == ReqKeepAlive || id == ReqGetLoginData;
}

} // namespace qz::server
