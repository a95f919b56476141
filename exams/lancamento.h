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
// `codUnidade` other than -1: only servants of that campus (the restricted profiles).
int selecionaServidores(Conexao &con, int codRemessa, const QList<int> &codUsuarios, int codUnidade = -1);

// Gives the procedures to every servant enrolled in the batch; returns how many
// rows were added (pairs already present are skipped; a procedure listed twice
// counts once).
int acrescentaProcedimentos(Conexao &con, int codRemessa, const QList<int> &codProcedimentos, int codUnidade = -1);

// Removes the servant from the batch together with the servant's procedure rows
// of that batch, all or nothing.
void excluiServidor(Conexao &con, int codRemessa, int codUsuario);

// Removes one procedure row.
void excluiProcedimento(Conexao &con, int codRemessa, int codUsuario, int codProcedimento);

// Removes every procedure row of the batch (the enrolled servants stay).
int excluiTodosProcedimentos(Conexao &con, int codRemessa, int codUnidade = -1);
// The condition "servant `coluna` is of campus :UNIDADE, or :UNIDADE is -1".
QString condicaoCampus(const QString &coluna);

} // namespace lancamento
} // namespace rh
