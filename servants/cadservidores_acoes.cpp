// The servant register's commands that reach outside the HR database: the export to
// the academic system and the institutional e-mail notice.
#include "servants/cadservidores.h"

#include "data/dberro.h"
#include "data/sessao.h"
#include "data/tdm.h"
#include "platform/dialogs/dialogos.h"
#include "platform/settings/settings.h"
#include "servants/enviaemail.h"
#include "servants/exportaqacademico.h"

#include <QComboBox>
#include <QLineEdit>

namespace rh {

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

// Copies the current row into a map with upper-case keys, so callers must look fields up in
// capitals, as in NUMMATRIC. A closed or empty dataset, or one with no current row, gives an empty
// map.
QVariantMap linhaAtual(const DataSet &ds)
{
    QVariantMap m;
    if (!ds.isOpen() || ds.isEmpty() || ds.recNo() < 0)
        return m;
    for (const Field &f : ds.fields())
        m.insert(f.name.toUpper(), ds.value(f.name));
    return m;
}

} // namespace

void TForm_CadServidores::BtnExportarClick()
{
    // While a record is being edited, or when consulta() is true, the command ends here without a
    // message.
    if (editando() || sessao().consulta())
        return;
    Dialogos &d = Dialogos::instancia();
    ServidorExportacao sv;
    sv.usuario = linhaAtual(QryUsuario);
    sv.servidor = linhaAtual(QryServidor);
    const QString matricula = sv.usuario.value(s("NUMMATRIC")).toString();
    if (d.pergunta(s("Confirma a exportação dos dados do servidor NR.SIAPE: ") + matricula + s(" para o Q-Acadêmico?"),
                   QMessageBox::Yes | QMessageBox::No, s("Atenção")) != QMessageBox::Yes)
        return;

    // locate must succeed before the list is read, since the codes come from the row it finds.
    // With no choice or no match, both codes keep their initial value.
    if (cbUnidade->currentIndex() >= 0 && QryUnidades.locate(s("CODUNIDADE"), cbUnidade->currentData())) {
        sv.codInstituicao = QryUnidades.value(s("COD_INSTITUICAO_QACADEMICO"));
        sv.codDepartamento = QryUnidades.value(s("COD_DEPARTAMENTO_QACADEMICO"));
    }
    if (cbCargo->currentIndex() >= 0 && QryCargos.locate(s("CODCARGO"), cbCargo->currentData()))
        sv.cargo = QryCargos.asString(s("DESCRICAO"));
    // The date comes from the open Data query when it has a row, otherwise from agora(); the
    // timestamp below is read from the workstation clock.
    const DataSet &relogio = TDM::instancia().Data;
    sv.dataServidor = relogio.isOpen() && !relogio.isEmpty() ? relogio.value(s("SYSDATE")).toDateTime().date()
                                                             : TDM::instancia().agora().date();
    sv.agora = QDateTime::currentDateTime();
    sv.ufPadrao = Settings::value(chave::HOME_UF);

    const QString falta = ExportacaoQAcademico::verifica(sv);
    if (!falta.isEmpty()) {
        d.informacao(falta);
        return;
    }

    ExportacaoQAcademico exportacao(TDM::instancia().academico());
    // A result of -1 means no earlier export: no question is asked and the default password is
    // read. With another code, say 57, the user must confirm, and 57 is passed on with senhaPadrao
    // left unset.
    const int codigo = exportacao.exportacaoAnterior(sv);
    if (codigo != -1 && d.pergunta(s("Este servidor já foi exportado. Deseja atualizar os seus dados?"),
                                   QMessageBox::Yes | QMessageBox::No, s("Confirmação")) != QMessageBox::Yes)
        return;
    if (codigo == -1)
        sv.senhaPadrao = Settings::secret(chave::QACAD_DEFAULT_PASSWORD);

    QStringList mensagens;
    try {
        mensagens = ExportacaoQAcademico::exportaSemTravar(sv, codigo);
    } catch (const DbError &e) {
        d.erro(s("Não foi possível salvar!\rErro:") + e.texto());
        return;
    }
    // Only once everything is committed: a later failure never follows a success message.
    for (const QString &m : mensagens)
        d.informacao(m);
}

void TForm_CadServidores::BtnEnviarClick()
{
    // Sex, name and number come from the dataset, but both addresses and the login come from the
    // controls, so text typed and not yet saved is used.
    AvisoEmail a;
    a.sexo = QryUsuario.isOpen() && !QryUsuario.isEmpty() ? QryUsuario.asString(s("SEXO")) : QString();
    a.nome = QryUsuario.isOpen() && !QryUsuario.isEmpty() ? QryUsuario.asString(s("NOME")) : QString();
    a.matricula = QryUsuario.isOpen() && !QryUsuario.isEmpty() ? QryUsuario.asString(s("NUMMATRIC")) : QString();
    a.email = edEmail->text();
    a.login = edLogin->text();
    a.emailAlternativo = edEmailAlt->text();
    EnviaAvisoEmailInstitucional(a, this);
}

} // namespace rh
