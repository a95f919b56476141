/*
 * Prints re-registration letters for retired servants, using the base form's filters plus a choice
 * of birthday months. A click checks the months, puts their condition in Where and lets the base
 * read the rows, which are then turned into letters and shown here. The blank letter takes the
 * same layout path with a source that has no rows, and needs no query.
 */
#include "reports/trelrecadastramento.h"

#include "data/relatorios/visualiza.h"
#include "framework/relatorio/montasqlrelatorio.h"
#include "platform/dialogs/dialogos.h"
#include "platform/report/rowsource.h"
#include "reports/configuracaofaltante.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace rh {

TFormRelRecadastramento::TFormRelRecadastramento(QWidget *parent) : TMasterRelatorio(parent)
{
    setObjectName(QStringLiteral("TFormRelRecadastramento"));
    setWindowTitle(QStringLiteral("Recadastramento de Aposentados"));
    // A row per dependent, and one with empty dependent columns for a servant without any.
    Query.setSql(QStringLiteral(
        "SELECT V.NOME, concat(V.MAE, ' e ', V.PAI) AS FILIACAO, V.NUMMATRIC, V.DTNASC, "
        "CASE WHEN V.SEXO = 'F' THEN 'FEMININO' ELSE 'MASCULINO' END AS SEXO, V.ESTADOCIVIL, V.CPF, V.TITELEITOR, "
        "V.IDENTIDADE, V.ORGAOEMISSOR, V.DTEMISSAO, V.BANCO, V.AGENCIA, V.CONTA, V.ENDERECO, V.BAIRRO, V.FONERES, "
        "V.CIDADE, V.ESTADO, V.CEP, V.ZONAELEITORAL, V.SECAOELEITORAL, V.DTEMISTITELEITORAL, V.TIPOSANGUINEO, "
        "V.CIDADEELEITORAL, V.CODUSUARIO, V.EMAIL, V.EMAIL_ALTERNATIVO, V.CELULAR, D.NOMEDEPENDENTE, "
        "D.GRAUPARENTESCO, D.DATANASCIMENTO, D.DEPIMPOSTORENDA "
        "FROM ZENT_VW_SERVIDORES V LEFT JOIN ZENT_DEPENDENTES D ON D.CODSERVIDOR = V.CODUSUARIO where 0=0"));
    // Servants of the same name stay apart: one letter per registration number.
    OrderBy = QStringLiteral(", NUMMATRIC, DATANASCIMENTO, NOMEDEPENDENTE");

    // Created without a parent; adding it to the layout of extras() gives it one, which then owns
    // it. The same holds for the button.
    Periodos = new recadastramento::PainelPeriodos;
    btnBranco = new QPushButton(QStringLiteral("em &Branco"));
    btnBranco->setObjectName(QStringLiteral("btnBranco"));
    btnBranco->setAutoDefault(false);
    auto *lx = new QVBoxLayout(extras());
    lx->setContentsMargins(0, 0, 0, 0);
    lx->addWidget(Periodos);
    auto *h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(btnBranco);
    lx->addLayout(h);
    conecta(btnBranco, &QPushButton::clicked, this, [this](bool) { BtnBrancoClick(); });
}

void TFormRelRecadastramento::BtnImprimirClick(bool exportar)
{
    if (!Periodos->confere())
        return;
    // Assigned rather than appended, so the months of an earlier click do not pile up. It starts
    // with AND because the statement ends in "where 0=0".
    Where = QStringLiteral(" AND ") + recadastramento::condicaoMes(Periodos->periodo());
    // The base reads the rows (or exports them); the letters are laid out here.
    ppReport = nullptr;
    // Without this, rows left from an earlier click would pass the isOpen() test below and be
    // printed although the base had stopped.
    Query.close();
    TMasterRelatorio::BtnImprimirClick(exportar);
    if (exportar || !Query.isOpen() || Query.isEmpty())
        return;
    DataSetSource linhas(Query);
    visualizaRelatorio(recadastramento::cartas(recadastramento::Tipo::Aposentados, Periodos->periodo(), linhas),
                       windowTitle(), this);
}

void TFormRelRecadastramento::showEvent(QShowEvent *e)
{
    TMasterRelatorio::showEvent(e);
    // Spontaneous show events come from the window system, such as when a minimised window is
    // restored, and do not count as opening. The flag is set before the warning, so a show event
    // that arrives while the warning is up does not repeat it.
    if (!e->spontaneous() && !m_avisouConfiguracao) {
        m_avisouConfiguracao = true;
        avisaConfiguracoesFaltantes(
            configuracoesVazias(recadastramento::configuracoesUsadas(recadastramento::Tipo::Aposentados)));
    }
}

void TFormRelRecadastramento::BtnBrancoClick()
{
    // Query and Where stay as the last print left them.
    report::VectorSource nenhuma(QList<QVariantMap>{});
    visualizaRelatorio(recadastramento::cartas(recadastramento::Tipo::Aposentados, Periodos->periodo(), nenhuma),
                       windowTitle(), this);
}

} // namespace rh
