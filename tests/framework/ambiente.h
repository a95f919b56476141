#pragma once
// What every window test of this folder sets up: the data module on this
// executable's database, the scripted dialogs and window runner, a known profile.
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/janelas.h"
#include "platform/dialogs/dialogos.h"
#include "platform/settings/settings.h"
#include "support/testdb.h"

#include <QTest>
#include <memory>

namespace fwtest {

struct Ambiente
{
    std::unique_ptr<rh::TDM> dm;
    std::unique_ptr<rh::DialogosRoteiro> dialogos;
    std::unique_ptr<rh::JanelasRoteiro> janelas;

    void inicia()
    {
        if (!dm)
            dm = std::make_unique<rh::TDM>(rhtest::database());
        janelas.reset();
        dialogos.reset();
        dialogos = std::make_unique<rh::DialogosRoteiro>();
        janelas = std::make_unique<rh::JanelasRoteiro>();
        rh::sessao().Perfil = QStringLiteral("A");
        rh::sessao().CodUnidade = 1;
        rh::Settings::setValue(QString::fromLatin1(rh::chave::SUPPORT_CONTACT), QStringLiteral("Ramal 4321 - https://gti.exemplo"));
        dm->conexao().NivelTransacao = 0;
    }
    // Nothing may be left open between tests.
    void verificaLimpo()
    {
        QCOMPARE(dm->conexao().NivelTransacao, 0);
        QVERIFY(!dm->conexao().emTransacao());
    }
    void termina()
    {
        janelas.reset();
        dialogos.reset();
        dm.reset();
    }
};

// Rows of a table as seen from another connection (committed data only).
inline int linhasCommitadas(const QString &sqlContagem)
{
    return rhtest::scalar(sqlContagem, rhtest::database(QStringLiteral("observador"))).toInt();
}

} // namespace fwtest
