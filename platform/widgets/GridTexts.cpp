/*
 * Holds a fixed table of the grids' built-in English texts with two translations each, and finds a
 * translation by the English text itself. Setting a language rebuilds one shared hash from the
 * table, and every lookup reads that hash, so a change of language reaches only the texts fetched
 * after it. A text without an entry comes back in English, so lookups also work before a language
 * is set. The language and the hash are file-wide variables without a lock: set the language
 * before other threads read texts.
 */
#include "platform/widgets/GridTexts.h"

#include <QHash>

namespace qz::widgets {

namespace {

// clang-format off
const GridTexts::Row kRows[] = {
    {"Cu&t", "Recortar", "Cortar"},
    {"&Copy", "Copiar", "Copiar"},
    {"&Paste", "Colar", "Pegar"},
    {"&Delete", "Excluir", "Eliminar"},
    {"&Load...", "Carregar...", "Cargar..."},
    {"Save &As...", "Salvar como...", "Guardar como..."},
    {"(Show All)", "( Mostrar Todos )", "( Mostrar Todos )"},
    {"Click here to show/hide/move columns", "Clique aqui para mostrar/ocultar/mover colunas", "Haga clic aquí para mostrar/ocultar/mover columnas"},
    {"None", "Nenhum", "Ninguno"}, // sort
    {"Sort Ascending", "Ordem Crescente", "Ordenar Creciente"},
    {"Sort Descending", "Ordem Decrescente", "Ordenar Decreciente"},
    {"Clear Sorting", "Não Ordenar", "No Ordenar"},
    {"Group By This Field", "Agrupar por este campo", "Agrupar por este campo"},
    {"Remove from grouping", "Remover do agrupamento", "Quitar del agrupamiento"},
    {"Group By Box", "Caixa de agrupamento", "Cuadro de agrupamiento"},
    {"Alignment", "Alinhamento", "Alineación"},
    {"Align Left", "Alinhar à esquerda", "Alinear a la izquierda"},
    {"Align Right", "Alinhar à direita", "Alinear a la derecha"},
    {"Align Center", "Centralizar", "Centrar"},
    {"Remove This Column", "Remover esta coluna", "Quitar esta columna"},
    {"Field Chooser", "Escolher campos", "Selector de campos"},
    {"Best Fit", "Melhor ajuste", "Mejor ajuste"},
    {"Best Fit (all columns)", "Melhor ajuste (todas as colunas)", "Mejor ajuste (todas las columnas)"},
    {"Footer", "Rodapé", "Pie"},
    {"Group Footers", "Rodapés de grupo", "Pies de grupo"},
    {"Sum", "Soma", "Suma"},
    {"Min", "Mínimo", "Mínimo"},
    {"Max", "Máximo", "Máximo"},
    {"Count", "Quantidade", "Cantidad"},
    {"Average", "Média", "Promedio"},
    {"None", "Nenhum", "Ninguno"}, // summary
    {"<No data to display>", "", ""},
    {"Clear", "Limpar", "Limpiar"},
    {"Find", "Localizar", "Buscar"},
    {"You cannot create recursive levels", "Não é possível criar níveis recursivos", "No se pueden crear niveles recursivos"},
    {"Delete record?", "Excluir registro?", "¿Eliminar registro?"},
    {"Delete all selected records?", "Excluir todos os registros selecionados?", "¿Eliminar todos los registros seleccionados?"},
    {"Click here to add a new row", "Clique aqui para adicionar uma nova linha", "Haga clic aquí para añadir una nueva fila"},
    {"<Filter is Empty>", "<Filtro vazio>", "<Filtro vacío>"},
    {"Customization", "Personalizar", "Personalizar"},
    {"Columns", "Colunas", "Columnas"},
    {"Drag a column header here to group by that column", "Arraste aqui o cabeçalho de uma coluna para agrupar por esta coluna", "Arrastre aquí el encabezado de una columna para agrupar por esta columna"},
    {"Customize...", "Personalizar...", "Personalizar..."},
    {"Bands", "Faixas", "Bandas"},
    {"Grid does not exist", "O grid não existe", "El grid no existe"},
    {"Component does not exist", "O componente não existe", "El componente no existe"},
    {"Import error", "Erro de importação", "Error de importación"},
    {"Grid view does not exist", "A visão do grid não existe", "La vista del grid no existe"},
    {"Filter", "Filtro", "Filtro"},
    {"Add &Condition", "Adicionar &condição", "Añadir &condición"},
    {"Add &Group", "Adicionar &grupo", "Añadir &grupo"},
    {"&Remove Row", "&Remover linha", "&Quitar fila"},
    {"Clear &All", "Limpar &tudo", "Limpiar &todo"},
    {"press the button to add a new condition", "clique no botão para adicionar uma nova condição", "pulse el botón para añadir una nueva condición"},
    {"applies to the following conditions", "aplica-se às seguintes condições", "se aplica a las siguientes condiciones"},
    {"<root>", "<raiz>", "<raíz>"},
    {"<empty>", "<vazio>", "<vacío>"},
    {"Can't build filter from source", "Não foi possível montar o filtro", "No se puede construir el filtro"},
    {"Custom Filter", "Filtro personalizado", "Filtro personalizado"},
    {"Invalid value", "Valor inválido", "Valor no válido"},
    {"Use", "Use", "Use"},
    {"to represent any single character", "para representar um caractere qualquer", "para representar un carácter cualquiera"},
    {"to represent any series of characters", "para representar qualquer sequência de caracteres", "para representar cualquier serie de caracteres"},
    {"AND", "E", "Y"},
    {"OR", "OU", "O"},
    {"Show rows where:", "Mostrar linhas onde:", "Mostrar filas donde:"},
    {"Filter builder", "Construtor de filtro", "Constructor de filtro"},
    {"untitled.flt", "semtitulo.flt", "semtitulo.flt"},
    {"Open an existing filter", "Abrir um filtro existente", "Abrir un filtro existente"},
    {"Save the active filter to file", "Salvar o filtro ativo em arquivo", "Guardar el filtro activo en archivo"},
    {"&Save As...", "&Salvar como...", "&Guardar como..."},
    {"&Open...", "&Abrir...", "&Abrir..."},
    {"&Apply", "A&plicar", "A&plicar"},
    {"OK", "OK", "Aceptar"},
    {"Cancel", "Cancelar", "Cancelar"},
    {"flt", "flt", "flt"},
    {"Filters (*.flt)|*.flt", "Filttros (*.flt)|*.flt", "Filttros (*.flt)|*.flt"},
    {"equals", "igual a", "igual a"},
    {"does not equal", "diferente de", "distinto de"},
    {"is less than", "menor que", "menor que"},
    {"is less than or equal to", "menor ou igual a", "menor o igual a"},
    {"is greater than", "maior que", "mayor que"},
    {"is greater than or equal to", "maior ou igual a", "mayor o igual a"},
    {"like", "contenha", "contenga"},
    {"not like", "não contenha", "no contenga"},
    {"between", "entre", "entre"},
    {"not between", "não entre", "no entre"},
    {"in", "em", "en"},
    {"not in", "não em", "no en"},
    {"is yesterday", "é ontem", "es ayer"},
    {"is today", "é hoje", "es hoy"},
    {"is tomorrow", "é amanhã", "es mañana"},
    {"is last week", "é a semana passada", "es la semana pasada"},
    {"is last month", "é o mês passado", "es el mes pasado"},
    {"is last year", "é o ano passado", "es el año pasado"},
    {"is this week", "é esta semana", "es esta semana"},
    {"is this month", "é este mês", "es este mes"},
    {"is this year", "é este ano", "es este año"},
    {"is next week", "é a próxima semana", "es la próxima semana"},
    {"is next month", "é o próximo mês", "es el próximo mes"},
    {"is next year", "é o próximo ano", "es el próximo año"},
    {"and", "e", "y"},
    {"or", "ou", "o"},
    {"not", "não", "no"},
    {"blank", "vazio", "vacío"},
    {"is blank", "é vazio", "está vacío"},
    {"is not blank", "não é vazio", "no está vacío"},
    {"begins with", "começa com", "empieza con"},
    {"does not begin with", "não começa com", "no empieza con"},
    {"ends with", "termina com", "termina con"},
    {"does not end with", "não termina com", "no termina con"},
    {"contains", "contenha", "contenga"},
    {"does not contain", "não contenha", "no contenga"},
    {"(All)", "(Todos)", "(Todos)"},
    {"(Custom...)", "(Personalizado...)", "(Personalizado...)"},
    {"(Blanks)", "(Vazios)", "(Vacíos)"},
    {"(NonBlanks)", "(Não vazios)", "(No vacíos)"},
};
// clang-format on

QString g_language;
// Keys match exactly, with case and the & marks. "AND" gives "E" in Portuguese while "and" gives
// "e", and "Save &As..." and "&Save As..." are two separate keys. A caller must pass the built-in
// text unchanged, or it gets its own text back.
QHash<QString, QString> g_active; // built-in → shown, for the language set

} // namespace

// Replaces the whole active set, whatever was set before. A code that is not known still becomes
// the current language but leaves the hash empty, so every text shows in English.
void GridTexts::setLanguage(const QString &code) {
    // Normalized once here, so the comparisons below can be exact: " pt " becomes "PT". A longer
    // code such as "pt-BR" becomes "PT-BR", which matches no branch.
    g_language = code.trimmed().toUpper();
    // Must come before the fill. The loop skips keys that are already present, so going from "PT"
    // to "ES" without this would keep the Portuguese texts.
    g_active.clear();
    if (g_language == QLatin1String("PT") || g_language == QLatin1String("ES")) {
        // Decided once for the whole loop; when it is false here, the language can only be "ES".
        const bool pt = g_language == QLatin1String("PT");
        for (const Row &r : kRows) {
            // The table holds UTF-8 bytes, accents included, so each string is decoded explicitly.
            const QString key = QString::fromUtf8(r.builtIn);
            // The first row of a repeated text wins; a plain insert would let the last one replace
            // it. "None" stands twice in the table, for sorting and for summaries. Both rows carry
            // the same translations now, but if they came to differ, the sorting row's would show
            // in both places, because the key cannot tell them apart.
            if (!g_active.contains(key))
                g_active.insert(key, QString::fromUtf8(pt ? r.portuguese : r.spanish));
        }
    } else if (g_language == QLatin1String("EN")) {
        // The only entry for English. Its key is the same constant that the table spells out as a
        // row, so the hint is looked up in the same way in all three languages.
        g_active.insert(QString::fromUtf8(GroupBoxHint),
                        QStringLiteral("Drag a column header to filter that column"));
    }
}

// The normalized code, not the string passed in: after setting "es" this gives "ES". Empty until a
// language is set.
QString GridTexts::language() {
    return g_language;
}

// Returns a copy of the text, so a caller that stores it keeps the old wording after a later
// change of language.
QString GridTexts::text(const QString &builtIn) {
    const auto it = g_active.constFind(builtIn);
    // Tests for a missing key, not for an empty result, since an empty translation is a real one.
    // In Portuguese "<No data to display>" gives an empty string, which tells the view to draw
    // nothing; falling back on empty would bring the English text back.
    return it == g_active.constEnd() ? builtIn : *it;
}

// The count pointer is written without a check, so it must not be null.
const GridTexts::Row *GridTexts::rows(int *count) {
    *count = int(std::size(kRows));
    // Points at the static table itself: it stays valid for the life of the program, and the
    // caller must not free it.
    return kRows;
}

// Does not depend on the language set. The result has one entry for each table row, so its
// positions match those of rows().
QStringList GridTexts::builtInTexts() {
    QStringList out;
    // Repeated texts are kept, so "None" appears twice. A caller that needs distinct keys has to
    // remove duplicates itself.
    for (const Row &r : kRows)
        out << QString::fromUtf8(r.builtIn);
    return out;
}

} // namespace qz::widgets
