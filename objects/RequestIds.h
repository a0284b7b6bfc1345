#pragma once
// The numbers the admin program and the store server exchange: request ids, the message ids that carry
// events, and result codes. One table for the client proxy and the server, so that both speak of the same
// request by the same name. Event ids are those of objects/qzMsgCom.h.
#include <cstdint>

#include "platform/net/EventBlock.h"

namespace qz {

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
constexpr std::int32_t ReqSalvaApp = 9434;
constexpr std::int32_t ReqObtemCertificados = 9435;
constexpr std::int32_t ReqReemitirNFCe = 9436;
constexpr std::int32_t ReqInstalaNFCeDepend = 9437;
constexpr std::int32_t ReqTableUpdated = 9438;
constexpr std::int32_t ReqGeraXMLProt = 9439;
constexpr std::int32_t ReqConsultarSAT = 9440;
constexpr std::int32_t ReqInutilizarNFCE = 9441;
constexpr std::int32_t ReqInstalaNFeDepend = 9442;
constexpr std::int32_t ReqUpdateQel = 9443;
constexpr std::int32_t ReqSalvaCC = 9444;
constexpr std::int32_t ReqReprocessarCancelamentoVq = 9445;
// The store's identity (16 bytes, a GUID), which a terminal compares with the database it opened.
constexpr std::int32_t ReqObtemIdLoja = 9446;
// A terminal's number: its identity (16 bytes, a GUID) in, its number (u16) out; from then on the
// connection's transactions carry that number.
constexpr std::int32_t ReqRegistraTerminal = 9447;
// A payable paid, from the cash session or not (TqzPagamentoCP).
constexpr std::int32_t ReqPagaCP = 9448;

// The channel's messages that carry events (net::MsgComEv, net::HorarioEv, …) run from 9453 to 9459.
constexpr std::int32_t MsgPrimeiroEv = net::MsgComEv;
constexpr std::int32_t MsgUltimoEv = 9459;

// Result codes.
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
constexpr std::int32_t ResLimiteDebito = 47; // a sale would leave the customer over their debt limit
constexpr std::int32_t ResFalhaTransferencia = 57;
constexpr std::int32_t ResFalhaDownload = 65;
constexpr std::int32_t ResSemNovaVersao = 18;
// The store server cannot replace its own program: it is updated by the system's installer on its PC.
constexpr std::int32_t ResServidorNaoSeAtualiza = 74;
constexpr std::int32_t ResComunicacao = 19;    // the client's name for a reply it cannot read
constexpr std::int32_t ResConexaoPerdida = 58; // a transport failure, as the proxy reports it
constexpr std::int32_t ResFalhaConexao = 59;
// What a password check may answer besides 5 for a refused user or password.
constexpr std::int32_t ResContaInativa = 27;
constexpr std::int32_t ResUsuarioInexistente = 40;
constexpr std::int32_t ResSenhaInvalida = 46;
// A payable payment from the cash session for more than the drawer holds.
constexpr std::int32_t ResDinheiroInsuficiente = 75;
// The payable's payment is a live transaction of the cash session: it is cancelled first.
constexpr std::int32_t ResMovCaixaCP = 76;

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
constexpr std::int32_t ResExcPagaCP = 524;

} // namespace qz
