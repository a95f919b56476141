#pragma once
// What the label and time-clock tests share: the data module on this
// executable's database, the scripted dialogs and window runner, and a small
// fixture of campuses and servants.
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/janelas.h"
#include "platform/dialogs/dialogos.h"
#include "support/testdb.h"

#include <QFile>
#include <QTest>
#include <QWidget>
#include <memory>

namespace etqtest {

inline QString S(const char *t) { return QString::fromUtf8(t); }

// Campus 31: the time-clock fixture (situations A and T written, I left out;
// accents, a character outside the code page, an emoji, a decomposed accent, a
// euro sign, null dates and address parts, a line break and a tab inside values,
// short numbers and a servant without one). Campus 32: one registration number
// longer than its field. Campus 33: servants for the label windows.
inline void criaFixture()
{
    static bool feito = false;
    if (feito)
        return;
    feito = true;
    rhtest::exec(S("INSERT INTO ZENT_UNIDADES (CODUNIDADE, NOME, SIGLA) VALUES "
                   "(31, 'CAMPUS PONTO', 'PONTO'), (32, 'CAMPUS LONGO', 'LONGO'), (33, 'CAMPUS ETIQUETA', 'ETQ')"));
    rhtest::exec(S("INSERT INTO ZENT_USUARIOS (CODUSUARIO, CATEGORIA, NUMMATRIC, NOME, ENDERECO, BAIRRO, CIDADE, "
                   "ESTADO, CEP, FONERES, DTNASC, IDENTIDADE, DTEMISSAO, ORGAOEMISSOR, CARTTRAB, SERIETRAB) VALUES "
                   "(3101, 'S', 12345, 'JOÃO D''ÁVILA', 'RUA DAS AÇUCENAS, 10', 'SÃO FRANCISCO', 'CURITIBA', 'PR', "
                   "'80000-000', '(41) 3333-4444', '1970-02-03', '12.345.678-9', '1990-05-06', 'SSP', 1234567, "
                   "'001'), "
                   "(3102, 'S', 7, U&'ŁUKASZ JOSE\\0301 DA SILVA', U&'AV. \\+01F338 FLORES', NULL, 'SÃO JOSÉ DOS "
                   "PINHAIS', 'PR', NULL, NULL, NULL, 'RG€5', NULL, E'SSP\\tPR', NULL, NULL), "
                   "(3103, 'S', 9999999, 'MARIA DAS DORES DE OLIVEIRA ALBUQUERQUES', NULL, NULL, NULL, NULL, "
                   "NULL, NULL, '1985-12-31', NULL, NULL, NULL, 1, 'A'), "
                   "(3104, 'S', NULL, 'SEM MATRÍCULA', 'RUA A', 'CENTRO', 'CURITIBA', 'PR', NULL, NULL, NULL, NULL, "
                   "NULL, NULL, NULL, NULL), "
                   "(3105, 'S', 555, 'INATIVO FORA', 'RUA B', 'CENTRO', 'CURITIBA', 'PR', NULL, NULL, NULL, NULL, "
                   "NULL, NULL, NULL, NULL), "
                   "(3106, 'S', 100, 'TEMPORÁRIA', E'RUA C\\r\\nFUNDOS', 'BOQUEIRÃO', 'CURITIBA', 'PR', NULL, NULL, "
                   "NULL, NULL, NULL, NULL, NULL, NULL), "
                   "(3201, 'S', 12345678, 'NÚMERO LONGO', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                   "NULL, NULL, NULL), "
                   "(3202, 'S', 1, 'NÚMERO CURTO', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                   "NULL)"));
    rhtest::exec(S("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, SITUACAO, CODUNIDADE, DTADMISSAO, PISPASEP) VALUES "
                   "(3101, 'A', 31, '1995-08-01', '12345678901'), (3102, 'T', 31, NULL, NULL), "
                   "(3103, 'A', 31, '2001-01-01', NULL), (3104, 'A', 31, NULL, NULL), (3105, 'I', 31, NULL, NULL), "
                   "(3106, 'T', 31, '2010-10-10', NULL), (3201, 'A', 32, NULL, NULL), (3202, 'A', 32, NULL, NULL)"));

    // Label servants: birth months 1, 3, 4, 5, 6 and 12; situations A, I and F.
    rhtest::exec(S("INSERT INTO ZENT_USUARIOS (CODUSUARIO, CATEGORIA, NUMMATRIC, NOME, ENDERECO, BAIRRO, CIDADE, "
                   "ESTADO, CEP, DTNASC) VALUES "
                   "(3301, 'S', 33001, 'ANA JANEIRO', 'RUA 1', 'CENTRO', 'CURITIBA', 'PR', '80000-001', '1980-01-15'), "
                   "(3302, 'S', 33002, 'BRUNO MARCO', 'RUA 2', 'CENTRO', 'CURITIBA', 'PR', '80000-002', '1981-03-01'), "
                   "(3303, 'S', 33003, 'CARLA ABRIL', 'RUA 3', 'CENTRO', 'CURITIBA', 'PR', '80000-003', '1982-04-30'), "
                   "(3304, 'S', 33004, 'DANIEL MAIO', 'RUA 4', 'CENTRO', 'CURITIBA', 'PR', '80000-004', '1983-05-31'), "
                   "(3305, 'S', 33005, 'EVA JUNHO', 'RUA 5', 'CENTRO', 'CURITIBA', 'PR', '80000-005', '1984-06-01'), "
                   "(3306, 'S', 33006, 'FABIO DEZEMBRO', 'RUA 6', 'CENTRO', 'CURITIBA', 'PR', '80000-006', "
                   "'1985-12-25'), "
                   "(3307, 'S', 33007, 'GABRIELA INATIVA', 'RUA 7', 'CENTRO', 'CURITIBA', 'PR', '80000-007', "
                   "'1986-03-10'), "
                   "(3308, 'S', 33008, 'HUGO DEMITIDO', 'RUA 8', 'CENTRO', 'CURITIBA', 'PR', '80000-008', "
                   "'1987-03-10')"));
    rhtest::exec(S("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, SITUACAO, CODUNIDADE) VALUES "
                   "(3301, 'A', 33), (3302, 'A', 33), (3303, 'A', 33), (3304, 'A', 33), (3305, 'A', 33), "
                   "(3306, 'A', 33), (3307, 'I', 33), (3308, 'F', 33)"));
}

struct Ambiente
{
    std::unique_ptr<rh::TDM> dm;
    std::unique_ptr<rh::DialogosRoteiro> dialogos;
    std::unique_ptr<rh::JanelasRoteiro> janelas;

    void inicia()
    {
        criaFixture();
        if (!dm)
            dm = std::make_unique<rh::TDM>(rhtest::database());
        janelas.reset();
        dialogos.reset();
        dialogos = std::make_unique<rh::DialogosRoteiro>();
        janelas = std::make_unique<rh::JanelasRoteiro>();
        rh::sessao().Perfil = QStringLiteral("A");
        rh::sessao().CodUnidade = 33;
    }
    void termina()
    {
        janelas.reset();
        dialogos.reset();
        dm.reset();
    }
};

// Keeps a picture of a window where RHDESK_KEEP_SHOTS_DIR points, to look at.
inline void guardaImagem(QWidget &w, const QString &nome)
{
    const QString pasta = qEnvironmentVariable("RHDESK_KEEP_SHOTS_DIR");
    if (!pasta.isEmpty())
        w.grab().save(pasta + u'/' + nome + QStringLiteral(".png"));
}

inline QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace etqtest
