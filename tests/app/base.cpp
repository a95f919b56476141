/*
 * Puts the test database and the settings into one known state before a test. preparaBase() first
 * calls configura(), then empties the tables and refills them from fixed rows, so it can run any
 * number of times. The expected values in the login tests rely on these exact codes, campuses,
 * profiles and courses, so a changed row needs a matching change there.
 */
#include "base.h"

#include "app/frmsenha.h"
#include "platform/settings/settings.h"
#include "support/testdb.h"

namespace apptest {

int matricula(int codUsuario) { return codUsuario + 693000; }

void configura()
{
    rh::Settings::setValues({{QString::fromLatin1(rh::chave::DB_HOST), rhtest::host()},
                             {QString::fromLatin1(rh::chave::DB_PORT), QString::number(rhtest::port())},
                             {QString::fromLatin1(rh::chave::DB_NAME), rhtest::databaseName()},
                             {QString::fromLatin1(rh::chave::DB_USER), rhtest::user()},
                             {QString::fromLatin1(rh::chave::DOWNLOAD_LOCATION),
                              QStringLiteral("\\\\arquivos\\rh\\rhdesk")}});
    // Restores the fixed workstation name as well, which undoes the replacement sources that some
    // tests install.
    rh::TFrmSenha::fonteNomeMaquina() = [] { return maquina(); };
}

void preparaBase()
{
    configura();
    // TRUNCATE with CASCADE raises a notice for each further table it reaches; this level silences
    // them.
    rhtest::exec(QStringLiteral("SET client_min_messages TO warning"));
    rhtest::exec(QStringLiteral("TRUNCATE ZENT_AUDITUSOS, ZENT_AUTAPLICACOES, ZENT_APLICACOES, VORA_CURSOS, "
                                "VORA_DEPARTAMENTOS, ZENT_SERVIDORES, ZENT_USUARIOS, ZENT_UNIDADES CASCADE"));
    rhtest::exec(QStringLiteral("INSERT INTO ZENT_UNIDADES (CODUNIDADE, NOME, SIGLA) VALUES "
                                "(1, 'CAMPUS NORTE', 'NORTE'), (2, 'CAMPUS SUL', 'SUL'), (3, 'REITORIA', 'REIT')"));
    // The registration computed here must agree with matricula(): 7003 gives 700003. The password
    // is stored as its md5 hex text.
    rhtest::exec(QStringLiteral(
        "INSERT INTO ZENT_USUARIOS (CODUSUARIO, CATEGORIA, NUMMATRIC, NOME, SENHA) "
        "SELECT c, 'S', c + 693000, n, md5('%1') FROM (VALUES (7001, 'ANA ADMINISTRADORA'), "
        "(7002, 'UBIRATAN UNIDADE'), (7003, 'CLARA CONSULTA'), (7004, 'GERALDO GESTOR'), "
        "(7005, 'DALVA DEPARTAMENTO'), (7006, 'DANIEL SEM CURSOS'), (7007, 'XAVIER OUTRO PERFIL'), "
        "(7008, 'NINA NÃO AUTORIZADA')) AS u(c, n)")
                     .arg(senha()));
    rhtest::exec(QStringLiteral("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, CODUNIDADE) VALUES "
                                "(7001, 2), (7002, 1), (7003, 3), (7004, 1), (7005, 2), (7006, 1), (7007, 3), "
                                "(7008, 1)"));
    rhtest::exec(QStringLiteral("INSERT INTO ZENT_APLICACOES (CODAPLICACAO, NOME, EXECUTAVEL, VERSAO) VALUES "
                                "(1, 'RHDESK', 'RHDESK.EXE', '2'), (2, 'OUTRO', 'outro.exe', '2')"));
    // Only 7002 has a parameter, and 7008 is listed for program 2 alone.
    rhtest::exec(QStringLiteral("INSERT INTO ZENT_AUTAPLICACOES (CODAPLICACAO, CODUSUARIO, PARAMETRO, PERFIL) VALUES "
                                "(1, 7001, NULL, 'A'), (1, 7002, 55, 'U'), (1, 7003, NULL, 'C'), "
                                "(1, 7004, NULL, 'G'), (1, 7005, NULL, 'D'), (1, 7006, NULL, 'D'), "
                                "(1, 7007, NULL, 'X'), (2, 7008, NULL, 'A')"));
    // 7005 has no role in department 3, so course 31 must stay out of that user's filter.
    rhtest::exec(QStringLiteral("INSERT INTO VORA_DEPARTAMENTOS (CODDEPARTAMENTO, DESCRICAO, CODCHEFE, CODCOORDENADOR) "
                                "VALUES (1, 'INFORMÁTICA', 7005, NULL), (2, 'EDIFICAÇÕES', 7001, 7005), "
                                "(3, 'QUÍMICA', 7001, 7004)"));
    // Course 12 goes in before 11, while the expected filter lists 11 first.
    rhtest::exec(QStringLiteral("INSERT INTO VORA_CURSOS (CODCURSO, DESCRICAO, CODDEPARTAMENTO) VALUES "
                                "(12, 'TÉCNICO EM INFORMÁTICA', 1), (11, 'ANÁLISE DE SISTEMAS', 1), "
                                "(21, 'EDIFICAÇÕES', 2), (31, 'QUÍMICA', 3)"));
}

} // namespace apptest
