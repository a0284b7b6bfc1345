/*
 * Turns numeric error codes into Portuguese messages and wraps them in an exception that carries
 * both the code and the text. MensagemErro looks the code up in three constant tables: plain
 * texts, server texts and server routine names, the last put into one common sentence.
 * EErroVeltrin calls it once while being built and keeps the finished line as its
 * std::runtime_error text, so Mensagem only has to decode it. Both directions use UTF-8 and have
 * to stay that way together, or accented letters break.
 */
#include "objects/ErroVeltrin.h"

#include <array>
#include <utility>

namespace {

// Codes 1 to 76.
constexpr std::pair<int, const char *> Textos[] = {
    {1, "Tipo de classe inválido"},
    {3, "Item inexistente"},
    {4, "Item sem alterações"},
    {5, "Username ou Senha inválida"},
    {6, "Erro acessando banco de dados do servidor"},
    {7, "Handle de Cliente Inválido!"},
    {8, "Item Repetido!"},
    {9, "O acesso anterior dessa máquina ainda não foi finalizado por completo pelo atendente"},
    {10, "Já existe máquina sendo usada por esse usuário!"},
    {11, "Não há crédito disponível!"},
    {12, "Número de máquina inexistente!"},
    {13, "Esta máquina já está conectada!"},
    {14, "Tela não disponível"},
    {15, "Não existe acesso em andamento nessa máquina!"},
    {18, "Não há nova versão disponível no servidor"},
    {19, "Erro de comunicação TCP/IP"},
    {20, "Máquina está em manutenção"},
    {21, "Máquina não está em modo manutenção"},
    {22, "Você não possui direito de executar essa operação"},
    {23, "Esse cartão de tempo ou passaporte já está em uso"},
    {24, "O número de RG informado está diferente do cadastrado"},
    {25, "Para usar sua conta é necessário cadastrar seu RG com o atendente da loja"},
    {26, "É necessário abrir um caixa para realizar essa operação"},
    {27, "Essa conta de cliente está inativada"},
    {28, "Não é possível transferir um acesso que está aguardando pagamento"},
    {29, "Limite máximo de máquinas em manutenção para esse usuário já foi atigindo"},
    {30, "Arquivo não encontrado"},
    {31, "O arquivo de fundo para área de trabalho tem que ser do tipo JPG"},
    {32, "O arquivo de fundo para a tela de login tem que ser do tipo JPG ou GIF"},
    {33, "Cliente não encontrado"},
    {35, "Não é possível alterar uma transação que ocorreu em outro caixa"},
    {36, "Não é permitido cancelar um Fim de Acesso"},
    {37, "Não é permitido cancelar a venda de um passaporte que já foi usado"},
    {38, "Sem crédito disponível para cancelar a transação"},
    {39, "Existe transação posterior a essa que envolve item(s) dessa transação."},
    {40, "Nome de Usuário Inexistente"},
    {41, "Já existe um caixa aberto."},
    {42, "Este caixa já está fechado"},
    {43, "Existem itens aguardando confirmação de pagamento"},
    {44, "Esta máquina está reservada para outro cliente"},
    {45, "Crédito de tempo atual do cliente não é suficiente para executar essa operação"},
    {46, "Senha Inválida"},
    {47, "O limite máximo de débito permitido para esse cliente foi ultrapassado."},
    {48, "Cliente não autorizado a usar computadores nesse horário"},
    {49, "Essa máquina está em manutenção / fora do ar. Não é possível usar"},
    {50, "Essa transação não pode ser alterada diretamente. Faça a alteração através da tela de Fim de "
         "Sessão da qual ela faz parte"},
    {51, "Login não permitido: Valor limite de débitos foi atingido"},
    {52, "Saldo de produto insuficiente"},
    {53, "O cliente não possui saldo suficiente para executar essa operação"},
    {54, "O acesso foi alterado antes de você salvar essa operação. Realize novamente essa operação"},
    {55, "Não é possível realizar essa operação em um acesso que já encerrou"},
    {56, "Saldo de pontos do fidelidade do cliente é insuficiente para realizar essa operação"},
    {57, "Falha na transferência de arquivo"},
    {58, "A conexão de rede com o servidor foi perdida"},
    {59, "Falha de conexão com o servidor Qel. Verifique os parâmetros de conexão e se sua rede está "
         "funcionando corretamente."},
    {60, "Não é possível liberar acesso para cliente avulso. É necessário realizar um cadastro do cliente"},
    {61, "O cliente não possui os dados cadastrais mínimos para permitir seu acesso"},
    {62, "É necessário selecionar um tipo de impressão ou o tipo informado foi apagado"},
    {63, "Não é permitido o acesso de cliente sem cadastro"},
    {64, "Não é possível encerrar o acesso pois há uma impressão aguardando liberação"},
    {65, "Falha no download de arquivo do servidor"},
    {67, "Existe NFC-e em situação que impede o fechamento de caixa (Ex: Em contingência, com erro ou com "
         "cancelamento em andamento)"},
    {68, "É necessário cancelar a venda feita em modo homologação para realizar essa operação"},
    {69, "A transação foi alterada por outro usuário antes de você salvar. Realize novamente a operação"},
    {70, "Já foi emitida uma NF-e para um cupom referenciado nessa NF"},
    {71, "Existe inutilização de número de NF rejeitada. É necessário resolver essa pendência antes de "
         "fechar o caixa."},
    {72, "Já foi realizado a venda para esse orçamento"},
    {73, "Não foi possível encontrar o orçamento"},
    {74, "O servidor da loja não se atualiza pelo programa. Atualize o QEL pelo instalador no computador do "
         "servidor."},
    {75, "O dinheiro do caixa não é suficiente para este pagamento."},
    {76, "Houve movimentação do caixa para este documento. Antes de editar é necessário cancelar a transação "
         "que existe no seu caixa."},
};

// Codes 500 to 564: an unhandled exception in a named store-server routine.
constexpr std::pair<int, const char *> Rotinas[] = {
    {500, "TdmCaixa.AbreCaixa"},
    {501, "TdmCaixa.FechaCaixa"},
    {502, "TDM.ExcluiIME"},
    {503, "TqzServidor.ObtemStreamListaObj"},
    {504, "TqzServidor.EnviarMsg"},
    {505, "TqzServidor.FechaCaixa"},
    {506, "TqzServidor.DisableAD"},
    {507, "TqzServidor.AlteraSessao"},
    {508, "TqzServidor.DesativarFWSessao"},
    {509, "TqzServidor.DesktopSincronizado"},
    {510, "TqzServidor.AtualizaUsuarioBD"},
    {511, "TqzServidor.AtualizaConfigBD"},
    {512, "TqzServidor.AtualizaTarifaBD"},
    {513, "TqzServidor.AtualizaTipoAcessoBD"},
    {514, "TqzServidor.AtualizaTipoImpBD"},
    {515, "TqzServidor.SalvaCredTempo"},
    {516, "TqzServidor.SalvaDebito"},
    {517, "TqzServidor.SalvaDebTempo"},
    {518, "TqzServidor.SalvaImpressao"},
    {519, "TqzServidor.SalvaClientPages"},
    {520, "TqzServidor.SalvaLancExtra"},
    {521, "TqzServidor.SalvaLogAppUrl"},
    {522, "TqzServidor.SalvaMovEst"},
    {523, "TqzServidor.SalvaProcessos"},
    {524, "TqzServidor.PagaCP"},
    {525, "TqzServidor.AtualizaSessaoBD"},
    {526, "TqzServidor.AtualizaMaquinaBD"},
    {527, "TqzServidor.ApagaMsgCli"},
    {528, "TqzServidor.ApagaObj"},
    {529, "TqzServidor.LimpaFundo"},
    {530, "TqzServidor.ArqFundoEnviado"},
    {532, "TqzServidor.ObtemSitesBloqueados"},
    {533, "TqzServidor.ObtemStreamAvisos"},
    {534, "TqzServidor.ObtemStreamConfig"},
    {535, "TqzServidor.SalvaStreamObj"},
    {536, "TqzServidor.ShutdownMaq"},
    {537, "TqzServidor.SuporteRem"},
    {538, "TqzServidor.RefreshEspera"},
    {539, "TqzServidor.RefreshPrecos"},
    {540, "TqzServidor.ModoManutencao"},
    {541, "TqzServidor.PermitirDownload"},
    {542, "TqzServidor.CorrigeDataCaixa"},
    {543, "TqzServidor.Login"},
    {544, "TqzServidor.TransferirMaq"},
    {545, "TqzServidor.PararTempoMaq"},
    {546, "TqzServidor.AbreCaixa"},
    {547, "TqzServidor.AdicionaPassaporte"},
    {548, "TqzServidor.AjustaPontosFid"},
    {549, "TqzServidor.LoginMaq"},
    {550, "TqzServidor.PreLogoutMaq"},
    {551, "TqzServidor.CancelaTran"},
    {552, "TqzServidor.CancLogoutMaq"},
    {553, "TqzServidor.LogoutMaq"},
    {554, "TqzServidor.AtualizaEspecieBD"},
    {555, "TqzServidor.ZerarEstoque"},
    {561, "TqzServidor.SalvaCC"},
    {562, "TqzServidor.UploadImagem"},
    {563, "TqzServidor.DeleteImagem"},
};

// Codes of that range with texts of their own, spelling included.
constexpr std::pair<int, const char *> TextosServidor[] = {
    {556, "Exceção não tratada on servidor ao obter lista de certificados"},
    {557, "Exceção nao tratada no servidor ao reemitir NFC-e"},
    {558, "Exceção não tratada no servidor ao gerar novamente XML da NFC-e de envio ao destinatário"},
    {559, "Exceção não tratada no servidor ao ConsultarSAT"},
    {560, "Exceção não tratada no servidor ao InutilizarNFCE"},
    {564, "Exceção nao tratada no servidor ao reemitir Cancelamento de Link de Pagamento"},
};

// One template serves the three tables because N is deduced from the array, so a table can grow
// without a length being kept by hand. The result is a bare pointer to a string literal, which
// lives as long as the program, so the caller never frees it.
template <std::size_t N> const char *procura(const std::pair<int, const char *> (&tabela)[N], int codigo) {
    // A plain walk from the first entry: the tables need no sorting and may have gaps, but if a
    // code stood twice the earlier text would win.
    for (const auto &[c, t] : tabela)
        if (c == codigo) return t;
    // Null is the sign for not found, which lets each lookup in MensagemErro serve as its own if
    // condition.
    return nullptr;
}

} // namespace

// The tables share no code, so the order of the lookups does not change a result; a code added to
// two of them would take the text of the table asked first. Codes between entries, such as 2, 34
// or 531, fall through all three, and so do 0 and negative numbers.
QString MensagemErro(int CE) {
    // Code 5 ends here with "Username ou Senha inválida". The literals are read as UTF-8, so they
    // have to be compiled in that encoding for the accents to come out.
    if (const char *t = procura(Textos, CE)) return QString::fromUtf8(t);
    // These codes lie inside the number range of the routine names yet carry whole sentences, so
    // they are returned without the common wording: 559 gives its text on ConsultarSAT as it
    // stands.
    if (const char *t = procura(TextosServidor, CE)) return QString::fromUtf8(t);
    // Only the routine name is stored, and the sentence is put round it here: 543 becomes "Exceção
    // não tratada no servidor (TqzServidor.Login)". Latin-1 decoding fits because the names are
    // plain ASCII; the UTF-8 bytes of an accented letter would be read one by one and come out
    // garbled.
    if (const char *r = procura(Rotinas, CE))
        return QStringLiteral("Exceção não tratada no servidor (") + QString::fromLatin1(r) + u')';
    // An unknown code yields an empty text and no exception, so a caller that shows the message
    // alone has to test for it.
    return {};
}

// The text is built from the parameter and not from FCodigoErro, because the base class is
// initialised before the member. Code 3 produces the fixed prefix with 3 in parentheses, a colon
// and "Item inexistente"; an unlisted code such as 2 leaves nothing after the colon and space, but
// the number still shows.
EErroVeltrin::EErroVeltrin(int CE)
    : std::runtime_error(
          (QStringLiteral("Erro Qel (") + QString::number(CE) + QStringLiteral("): ") + MensagemErro(CE))
              .toStdString()),
      FCodigoErro(CE) {}

// The result holds the prefix and the number too, unlike MensagemErro, which gives the bare text
// for the same code.
QString EErroVeltrin::Mensagem() const {
    return QString::fromUtf8(what());
}
