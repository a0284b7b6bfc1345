/*
 * Holds the fixed tables of access rights and of their groups, and answers questions about them. A
 * right is found by using its number as an index, while groups and their members are found by
 * scanning. Default, visibility and caption are independent: a right can be granted without being
 * shown, and a group has its own Brazil flag besides those of its rights. Nothing here knows about
 * users; DireitoPadrao gives only the catalogue's default. The tables are constant, so pointers
 * into them stay valid for the whole run.
 */
#include "objects/CatalogoDireitos.h"

#include <iterator>

#include "objects/qzLang.h"

namespace {

// Number, group, caption, default, shown, Brazil only.
const TDireitoInfo Direitos[DireitoMax] = {
    {1, 0, "", false, false, false},
    {2, 0, "", false, false, false},
    {3, 0, "", false, false, false},
    {4, 0, "", false, false, false},
    {5, 1007, "Dar Descontos", false, true, false},
    {6, 1006, "Lançar Compras", false, true, false},
    {7, 1006, "Lançar Entradas (Ajuste de Estoque)", false, true, false},
    {8, 1006, "Lançar Saidas (Ajuste de Estoque)", false, true, false},
    {9, 1002, "Cadastrar/Alterar dados de Clientes", true, true, false},
    {10, 1002, "Apagar Clientes", false, true, false},
    {11, 0, "", false, false, false},
    {12, 1002, "Corrigir Crédito dos Clientes", false, true, false},
    {13, 1006, "Cadastrar/Alterar dados de Produtos", true, true, false},
    {14, 1006, "Apagar Produtos", false, true, false},
    {15, 1006, "Alterar Preço de Produtos", false, true, false},
    {16, 1001, "Ver dados de Caixas Anteriores", false, true, false},
    {17, 1001, "Ver dados de Caixas Anteriores de outros usuários", false, true, false},
    {18, 1001, "Lançar Suprimento (entrada de dinheiro) no Caixa", false, true, false},
    {19, 1001, "Lançar Sangria (saída de dinheiro) no Caixa", false, true, false},
    {20, 1001, "Abrir / Fechar Caixa", true, true, false},
    {21, 1001, "Ver totalização do Caixa Atual", true, true, false},
    {22, 0, "Alterar Opções de funcionamento do sistema", false, true, false},
    {23, 0, "", false, false, false},
    {24, 0, "", false, false, false},
    {25, 0, "", false, false, false},
    {26, 0, "", false, false, false},
    {27, 0, "", false, false, false},
    {28, 1007, "Alterar Transações (corrigir itens, valores e quantidades)", true, true, false},
    {29, 0, "", false, false, false},
    {30, 1006, "Ver custo/lucro dos produtos e vendas", false, true, false},
    {31, 0, "", false, false, false},
    {32, 0, "", false, false, false},
    {33, 0, "", false, false, false},
    {34, 0, "", false, false, false},
    {35, 1002, "Alterar limite de débito dos clientes", false, true, false},
    {36, 1002, "Inativar / Re-ativar contas de clientes", false, true, false},
    {37, 1007, "Cancelar Transações", false, true, false},
    {38, 0, "", false, false, false},
    {39, 0, "", true, false, false},
    {40, 0, "", true, false, false},
    {41, 1002, "Corrigir quantidade de pontos de fidelidade dos clientes", false, true, false},
    {42, 0, "Atender Clientes", true, false, false},
    {43, 1004, "Ver Estatísticas / Relatórios", false, true, false},
    {44, 0, "", false, false, false},
    {45, 0, "", false, false, false},
    {46, 0, "", false, false, false},
    {47, 0, "", true, false, false},
    {48, 0, "", false, false, false},
    {49, 0, "", false, false, false},
    {50, 1001, "Ver colunas de valores do caixa", true, true, false},
    {51, 1003, "Usar opção de imprimir e exportar do menu principal", false, true, false},
    {52, 0, "", false, false, false},
    {53, 0, "", false, false, false},
    {54, 0, "", true, false, false},
    {55, 1001, "Ver transações do caixa atual", true, true, false},
    {56, 1006, "Ver Custo e Margem de lucro de produtos", false, true, false},
    {57, 1006, "Alterar Custo e Margem de lucro de produtos", false, true, false},
    {58, 1007, "Pode autorizar venda de produtos com estoque insuficiente", false, true, false},
    {59, 1007, "Realizar venda caixa", true, true, false},
    {60, 1007, "Realizar pedido", true, true, false},
    {61, 1007, "Registrar pagamento de pedido", true, true, false},
    {62, 1007, "Alterar pagamento", true, true, false},
    {63, 1002, "Receber pagamento de débitos", true, true, false},
    {64, 1005, "Acessar a lista de fornecedores", true, true, false},
    {65, 1005, "Ver transações de fornecedores", true, true, false},
    {66, 1008, "Incluir, Alterar e ver a lista de Orçamentos", true, true, false},
    {67, 1008, "Excluir Orçamentos", false, true, false},
    {68, 1001, "Ver vendas realizadas no caixa atual", true, true, false},
    {69, 1001, "Ver vendas realizadas em caixas anteriores", true, true, false},
    {70, 1007, "Ver vendas com pagamento pendente", true, true, false},
    {71, 1007, "Fazer devolução de produto", true, true, false},
    {72, 1003, "Abrir gaveta de dinheiro sem realizar venda", false, true, false},
    {73, 1007, "Ver informações de comissão", false, true, false},
    {74, 1007, "Alterar o vendedor", true, true, false},
    {75, 1010, "Criar carta de correção para NF-e", false, true, true},
    {76, 1006, "Realizar devoluções ao fornecedor", true, true, false},
    {77, 1006, "Realizar transferência de produtos entre filiais", true, true, false},
    {78, 1010, "Acessar SPED", false, true, true},
    {79, 1010, "Gerar NF-e de Cupons (NFC-e ou SAT)", false, true, true},
    {80, 1006, "Estorno de Venda", false, true, true},
    {81, 1006, "Remessa Conserto", true, true, false},
    {82, 1006, "Remessa Demonstração", true, true, false},
    {83, 1006, "Outras Saídas", true, true, false},
    {84, 1010, "Gerenciar inutilização de numeração de NF", false, true, true},
    {85, 1006, "Bonificação", false, true, false},
    {86, 1010, "DF-e (Baixar XML de compra)", false, true, false},
    {87, 1007, "Não permitir alterar preço na hora da venda", false, true, false},
    {88, 1006, "Ver transações de estoque", true, true, false},
    {89, 1006, "Permite gerar inventário", false, true, false},
    {90, 1009, "Acessar Contas a Pagar", false, true, false},
    {91, 1009, "Incluir", false, true, false},
    {92, 1009, "Alterar", false, true, false},
    {93, 1009, "Excluir", false, true, false},
    {94, 1009, "Gerar Relatórios", false, true, false},
    {95, 1009, "Dar Baixar", false, true, false},
    {96, 1009, "Cópiar Código Boleto", false, true, true},
    {97, 1009, "Exportar / Imprimir", false, true, false},
    {98, 1004, "Ver relatório de Receitas / Despesas", false, true, true},
    {99, 1010, "Visualizar Notas Fiscais", false, true, true},
    {100, 1006, "Uso e Consumo", false, true, false},
    {101, 1001, "Reabrir Caixa", false, true, false},
    {102, 1002, "Acessar Clientes", true, true, false},
    {103, 1006, "Acessar Produtos", true, true, false},
    {104, 1009, "Ver Contas a Pagar", true, true, false},
    {105, 1006, "Permite Cadastro Rápido de Produtos", true, true, false},
    {106, 1007, "Permite Deixar em débito", true, true, false},
    {107, 1011, "Acessar", false, true, true},
    {108, 1011, "Visualizar Operações", false, true, true},
    {109, 1011, "Alterar configurações", false, true, true},
    {110, 0, "Retorno de Remessa", true, true, false},
    {111, 1012, "Acessar Catálogo Online", true, true, true},
};

// The numbers here are the ones the Grupo column of the rights refers to, and the order of the
// rows is the order GruposDireitos returns. The Brazil flag is not copied to or from the rights:
// right 86 is not marked as Brazil only, but its group 1010 is, so a caller has to test the group
// as well as the right.
const TGrupoDireitosInfo Grupos[] = {
    {1001, "Caixa", false},
    {1002, "Clientes", false},
    {1003, "Gerais", false},
    {1004, "Estatísticas", false},
    {1005, "Fornecedores", false},
    {1006, "Produtos", false},
    {1007, "Vendas", false},
    {1008, "Orçamento", false},
    {1009, "Contas a Pagar", false},
    {1010, "Nota Fiscal", true},
    {1011, "Transação Eletrônica de Fundos (TEF)", true},
    {1012, "Catálogo Online", true},
};

} // namespace

// The list is filled from the array on the first call and then kept, so the reference stays valid.
// It is a copy: the entries that InfoDireito and DireitosDoGrupo point to are those of the array,
// so pointers from the two sources must not be compared; compare Numero instead.
const std::vector<TDireitoInfo> &CatalogoDireitos() {
    static const std::vector<TDireitoInfo> lista(std::begin(Direitos), std::end(Direitos));
    return lista;
}

// Built once in the same way, in the row order of Grupos, with groups for Brazil only included;
// GrupoVisivel does the filtering.
const std::vector<TGrupoDireitosInfo> &GruposDireitos() {
    static const std::vector<TGrupoDireitosInfo> lista(std::begin(Grupos), std::end(Grupos));
    return lista;
}

// Finds the entry by position instead of searching, so each row must sit at its number minus
// DireitoMin: right 5 is at index 4. A new right therefore goes at the end, together with a higher
// DireitoMax. A row left out would shift all later rights by one, and the compiler would not
// complain, since the last element is simply filled with defaults.
const TDireitoInfo *InfoDireito(int Direito) {
    // This test is what keeps the index inside the array; 0 and 112 both give nullptr.
    if (Direito < DireitoMin || Direito > DireitoMax) return nullptr;
    return &Direitos[Direito - DireitoMin];
}

// Collects the matching rows in ascending number order: group 1008 gives 66 and 67. Visibility is
// not looked at, so the caller still applies DireitoVisivel to each one. An unknown group gives an
// empty list.
std::vector<const TDireitoInfo *> DireitosDoGrupo(int Grupo) {
    std::vector<const TDireitoInfo *> out;
    // Group 0 means that a right belongs to no group. Without this test the scan would return all
    // of those as if they formed one, for instance 1, 22 and 110.
    if (Grupo == 0) return out;
    for (const TDireitoInfo &d : Direitos)
        if (d.Grupo == Grupo) out.push_back(&d);
    return out;
}

// A number outside the catalogue has no entry and is denied. Being shown plays no part: 9 is
// granted, 10 is not, and 39 is granted although it has no caption and is never shown.
bool DireitoPadrao(int Direito) {
    const TDireitoInfo *d = InfoDireito(Direito);
    return d && d->Padrao;
}

// The Brazil flag matters only when PaisBrasil is false: right 75 is visible in Brazil and hidden
// elsewhere, while right 42 is hidden in both because Mostrado is false. The group is not
// considered, so 22 passes although it has none.
bool DireitoVisivel(const TDireitoInfo &Info, bool PaisBrasil) {
    return Info.Mostrado && (PaisBrasil || !Info.SoBrasil);
}

// Outside Brazil this hides groups 1010, 1011 and 1012, whatever the flags of the rights inside
// them.
bool GrupoVisivel(const TGrupoDireitosInfo &Grupo, bool PaisBrasil) {
    return PaisBrasil || !Grupo.SoBrasil;
}

QString CaptionDireito(int Direito) {
    const TDireitoInfo *d = InfoDireito(Direito);
    // Looks at the first character of the caption, so a right with an empty one returns before the
    // language is asked. Right 42 does have a caption and gets its text even though it is not
    // shown.
    if (!d || !*d->Caption) return {};
    // Right 5 asks for the key "Direito5" and passes "Dar Descontos" as the built-in text. The key
    // depends on the number, so renumbering a right would detach it from its translations.
    return TqzLang::Get().Texto(QStringLiteral("Direito%1").arg(Direito), QString::fromUtf8(d->Caption));
}

// Scans the groups for the number, so 1001 asks for "GrupoDireito1001" with "Caixa" as the
// built-in text.
QString CaptionGrupoDireitos(int Grupo) {
    for (const TGrupoDireitosInfo &g : Grupos)
        if (g.Grupo == Grupo)
            return TqzLang::Get().Texto(QStringLiteral("GrupoDireito%1").arg(Grupo),
                                        QString::fromUtf8(g.Caption));
    // Reached when no group has the number, which includes the 0 of rights without a group.
    return {};
}
