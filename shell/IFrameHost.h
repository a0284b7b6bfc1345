#pragma once
// What the frames need of the main data module: the current user and its rights, the store database, the
// grid layouts kept in table Layout and the per-form settings. The main data module installs itself here;
// until one is installed the layouts are neither saved nor loaded and the settings give their defaults.
#include <QString>

namespace qz::db {
class Database;
}
namespace qz::widgets {
class DataGrid;
}

class IFrameHost {
public:
    virtual ~IFrameHost() = default;

    virtual bool Permitido(int direito) = 0;
    virtual QString UsuarioAtual() = 0;
    virtual qz::db::Database &Db() = 0;

    // A grid's layout under a layout name ("padrao", "usuario", ...) and a user ("todos"). IncluiNomeGrid
    // comes from the calling frame's IncludeGridNameLayout: the key then starts with the grid's name. The
    // grid's owner for the key is TFrmBase::DonoDoGrid.
    virtual void SalvaLayoutGrid(qz::widgets::DataGrid &grid, const QString &Nome, const QString &Usuario,
                                 bool IncluiNomeGrid) = 0;
    virtual void CarregaLayoutGrid(qz::widgets::DataGrid &grid, const QString &Nome, const QString &Usuario,
                                   bool IncluiNomeGrid) = 0;

    // Per-form settings: the local settings line form name + "_" + key; an empty value reads as the default.
    virtual QString LeCfgForm(const QString &Form, const QString &Chave, const QString &Padrao) = 0;
    virtual void GravaCfgForm(const QString &Form, const QString &Chave, const QString &Valor) = 0;

    bool LeCfgFormBool(const QString &Form, const QString &Chave, bool Padrao);
    int LeCfgFormInt(const QString &Form, const QString &Chave, int Padrao);
    void GravaCfgFormBool(const QString &Form, const QString &Chave, bool Valor);
    void GravaCfgFormInt(const QString &Form, const QString &Chave, int Valor);
};

// The installed host (not owned), or nullptr.
IFrameHost *SetFrameHost(IFrameHost *host);
IFrameHost *FrameHost();
