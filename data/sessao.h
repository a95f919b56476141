#pragma once
#include <QString>

namespace rh {

// Values fixed at login; changed afterwards only by "Mudar Campus".
struct Sessao
{
    int CodUsuario = 0;
    int CodAplicacao = 0;
    int CodUnidade = 0;
    QString Maquina;
    QString Perfil;      // "A", "U", "C", "G", "D", ...
    QString FiltroAcesso;
    QString Versao = QStringLiteral("2");
    QString NomeUsuario;
    // The registration typed at the login: names the database role when DB_USER is a
    // pattern with {MATRICULA}.
    QString Matricula;

    bool consulta() const { return Perfil == QLatin1String("C"); }
    bool administrador() const { return Perfil == QLatin1String("A"); }
};

Sessao &sessao();

} // namespace rh
