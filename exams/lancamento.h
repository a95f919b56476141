#pragma once
// Enrolment of servants and their procedures in an exam batch. Each user action
// is one set-based statement in one transaction, whatever the number of servants
// and procedures, and never adds a row that is already there.
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace rh {

class Conexao;

namespace lancamento {

// Filters of the servant search of the enrolment window.
struct FiltroServidores
{
    QString sexo;                 // "M", "F", or empty for both
    std::optional<int> idadeMin;  // whole years, bounds included
    std::optional<int> idadeMax;
    int codUnidade = -1;          // -1: every campus
};
// The search statement (active servants, by name) with its bound parameters.
QString sqlPesquisaServidores(const FiltroServidores &f, QVariantMap &params);

// Enrols the servants in the batch; returns how many were added (those already
// enrolled are skipped).
int selecionaServidores(Conexao &con, int codRemessa, const QList<int> &codUsuarios);

// Gives the procedures to every servant enrolled in the batch; returns how many
// rows were added (pairs already present are skipped; a procedure listed twice
// counts once).
int acrescentaProcedimentos(Conexao &con, int codRemessa, const QList<int> &codProcedimentos);

// Removes the servant from the batch together with the servant's procedure rows
// of that batch, all or nothing.
void excluiServidor(Conexao &con, int codRemessa, int codUsuario);

// Removes one procedure row.
void excluiProcedimento(Conexao &con, int codRemessa, int codUsuario, int codProcedimento);

// Removes every procedure row of the batch (the enrolled servants stay).
int excluiTodosProcedimentos(Conexao &con, int codRemessa);

} // namespace lancamento
} // namespace rh
