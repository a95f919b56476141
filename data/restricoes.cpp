/*
 * Turns refusals by the PostgreSQL server into sentences for the user and repeats work that lost a
 * race with another user. A table pairs constraint names with sentences; textoDoErro looks first
 * at the SQLSTATE, then at that table, and falls back on a general sentence for the kind of
 * violation. transacaoRepetivel runs a piece of work in a transaction and uses the same
 * concurrency test to decide whether a failure deserves a second attempt. The table and the fixed
 * sentences are built once and then only read.
 */
#include "data/restricoes.h"

#include "data/conexao.h"
#include "data/dberro.h"

#include <QHash>

namespace rh::restricoes {

namespace {

// One constraint or index of the schema with its sentences. The pointers refer to string literals,
// so entries own nothing and can be copied freely.
struct Regra
{
    // Written in lower case: texto() lowers the name it is given before the lookup, so an entry
    // with a capital letter would not be found.
    const char *nome;
    const char *texto;
    // Stays null for keys, unique indexes and checks; texto() then gives the ordinary sentence
    // even when asked about a delete.
    const char *exclusao = nullptr; // references: the row is still referenced
};

// Keys: a second row with the same key.
#define CHAVE(tabela, oque) {tabela "_pkey", "Já existe " oque " com este código."}

// CHAVE joins literals at compile time: CHAVE("ger_paises", "um país") becomes the name
// "ger_paises_pkey" with "Já existe um país com este código." Keys that need another wording are
// written out in full. A constraint renamed in the schema must be renamed here too, or its refusal
// gets only the general sentence.
const Regra regras[] = {
    CHAVE("schema_migrations", "uma migração registrada com este nome"),
    CHAVE("ger_paises", "um país"),
    CHAVE("ger_estados", "um estado com esta sigla"),
    CHAVE("ger_cidades", "uma cidade"),
    CHAVE("ger_orgaosemissores", "um órgão emissor"),
    CHAVE("ger_tipologradouros", "um tipo de logradouro"),
    CHAVE("ger_areascnpq", "uma área do CNPq"),
    CHAVE("ger_areasocde", "uma área da OCDE"),
    CHAVE("zent_unidades", "uma unidade"),
    CHAVE("rech_situacaoservidores", "uma situação de servidor"),
    CHAVE("rech_cargos", "um cargo"),
    CHAVE("rech_licencas", "uma licença"),
    CHAVE("zent_tipoprocessos", "um tipo de processo"),
    CHAVE("rech_planossaude", "um plano de saúde"),
    CHAVE("ger_ies", "uma instituição de ensino"),
    CHAVE("rech_formacoes", "uma formação"),
    CHAVE("rech_escolaridades", "uma escolaridade"),
    CHAVE("rech_especializacoes", "uma especialização"),
    CHAVE("zent_usuarios", "uma pessoa"),
    CHAVE("zent_servidores", "um servidor"),
    CHAVE("zent_dependentes", "um dependente"),
    CHAVE("rech_escolarservidores", "uma formação de servidor"),
    CHAVE("rech_processosservidores", "um processo de servidor"),
    CHAVE("rech_licencasservidores", "uma licença de servidor"),
    CHAVE("accs_viascarteira", "uma via de carteira funcional"),
    CHAVE("rech_pensionistas", "um pensionista"),
    CHAVE("zent_aplicacoes", "uma aplicação"),
    {"zent_autaplicacoes_pkey", "Este usuário já tem acesso a esta aplicação."},
    {"zent_auditusos_pkey", "Este usuário já está usando esta aplicação nesta máquina."},
    CHAVE("vora_departamentos", "um departamento"),
    CHAVE("vora_cursos", "um curso"),
    CHAVE("zent_setores", "um setor"),
    CHAVE("rech_lotacoes", "uma lotação"),
    CHAVE("rech_responsaveis", "uma chefia"),
    CHAVE("rech_decretos", "um decreto"),
    CHAVE("rech_portarias", "uma portaria"),
    CHAVE("rech_atividades_master", "uma atividade principal"),
    CHAVE("rech_percentuais_atividades", "uma faixa de percentual"),
    CHAVE("rech_maiorvencimento", "um maior vencimento"),
    CHAVE("rech_atividades", "uma atividade"),
    {"rech_pgto_atividades_pkey", "Este servidor já está nesta atividade."},
    CHAVE("rech_remessas", "uma remessa"),
    CHAVE("rech_procedimentosgrupos", "um grupo de procedimentos"),
    CHAVE("rech_procedimentos", "um procedimento"),
    {"rech_remessasservidores_pkey", "Este servidor já está nesta remessa."},
    {"rech_remessasprocedimentos_pkey", "Este procedimento já está lançado para este servidor nesta remessa."},

    // References.
    {"ger_ies_codpais_fkey", "O país da instituição de ensino não está cadastrado.",
     "Este país não pode ser excluído: há instituições de ensino nele."},
    {"zent_servidores_codcargo_fkey", "O cargo do servidor não está cadastrado.",
     "Este cargo não pode ser excluído: há servidores nele."},
    {"zent_servidores_codescolaridade_fkey", "A escolaridade do servidor não está cadastrada.",
     "Esta escolaridade não pode ser excluída: há servidores com ela."},
    {"zent_servidores_codplanosaude_fkey", "O plano de saúde do servidor não está cadastrado.",
     "Este plano de saúde não pode ser excluído: há servidores nele."},
    {"zent_servidores_codservidor_fkey", "O servidor precisa dos dados pessoais cadastrados antes.",
     "Esta pessoa não pode ser excluída: ela tem dados de servidor."},
    {"rech_escolarservidores_codescolaridade_fkey", "A escolaridade da formação não está cadastrada.",
     "Esta escolaridade não pode ser excluída: há formações de servidores com ela."},
    {"rech_escolarservidores_codies_fkey", "A instituição de ensino da formação não está cadastrada.",
     "Esta instituição de ensino não pode ser excluída: há formações de servidores nela."},
    {"rech_processosservidores_codtipoprocesso_fkey", "O tipo do processo não está cadastrado.",
     "Este tipo de processo não pode ser excluído: há processos de servidores dele."},
    {"rech_licencasservidores_codlicenca_fkey", "A licença informada não está cadastrada.",
     "Esta licença não pode ser excluída: há servidores com ela."},
    {"accs_viascarteira_codusuario_fkey", "A via da carteira funcional é de uma pessoa que não está cadastrada.",
     "Esta pessoa não pode ser excluída: há vias de carteira funcional dela."},
    {"rech_pensionistas_codplanosaude_fkey", "O plano de saúde do pensionista não está cadastrado.",
     "Este plano de saúde não pode ser excluído: há pensionistas nele."},
    {"zent_autaplicacoes_codaplicacao_fkey", "A aplicação do acesso não está cadastrada.",
     "Esta aplicação não pode ser excluída: há usuários com acesso a ela."},
    {"zent_autaplicacoes_codusuario_fkey", "O acesso é de uma pessoa que não está cadastrada.",
     "Esta pessoa não pode ser excluída: ela tem acessos."},
    {"vora_cursos_coddepartamento_fkey", "O departamento do curso não está cadastrado.",
     "Este departamento não pode ser excluído: há cursos nele."},
    {"rech_portarias_coddecreto_fkey", "O decreto da portaria não está cadastrado.",
     "Este decreto não pode ser excluído: há portarias dele."},
    {"rech_atividades_master_coddecreto_fkey", "O decreto da atividade principal não está cadastrado.",
     "Este decreto não pode ser excluído: há atividades principais dele."},
    {"rech_atividades_master_codportaria_fkey", "A portaria da atividade principal não está cadastrada.",
     "Esta portaria não pode ser excluída: há atividades principais dela."},
    {"rech_percentuais_atividades_codatividademaster_fkey", "A atividade principal da faixa não está cadastrada.",
     "Esta atividade principal não pode ser excluída: há faixas de percentual dela."},
    {"rech_atividades_codpercentual_atividade_fkey", "A faixa de percentual da atividade não está cadastrada.",
     "Esta faixa de percentual não pode ser excluída: há atividades nela."},
    {"rech_pgto_atividades_codatividade_fkey", "A atividade do pagamento não está cadastrada.",
     "Esta atividade não pode ser excluída: há servidores lançados nela."},
    {"rech_pgto_atividades_codmaiorvencimento_fkey", "O maior vencimento do pagamento não está cadastrado.",
     "Este maior vencimento não pode ser excluído: há pagamentos calculados com ele."},
    {"rech_procedimentos_codgrupo_fkey", "O grupo do procedimento não está cadastrado.",
     "Este grupo não pode ser excluído: há procedimentos nele."},
    {"rech_remessasservidores_codremessa_fkey", "A remessa não está cadastrada.",
     "Esta remessa não pode ser excluída: há servidores inscritos nela."},
    {"rech_remessasprocedimentos_codprocedimento_fkey", "O procedimento não está cadastrado.",
     "Este procedimento não pode ser excluído: há remessas com ele."},
    {"rech_remessasprocedimentos_codremessa_fkey", "A remessa do procedimento não está cadastrada.",
     "Esta remessa não pode ser excluída: há procedimentos lançados nela."},

    // Unique indexes and rules of a single value in force.
    {"zent_usuarios_matric_servidor", "Já existe um servidor com esta matrícula."},
    {"rech_licencasservidores_uma_em_licenca", "Este servidor já tem uma licença em andamento: finalize-a antes."},
    {"rech_maiorvencimento_um_em_vigor", "Já existe um maior vencimento ativo: só um pode estar em vigor."},

    // Assignment history.
    {"rech_lotacoes_inicio_obrigatorio", "Data Lotação. Preenchimento obrigatório!"},
    {"rech_lotacoes_saida_apos_inicio", "A Data Saída da lotação não pode ser anterior à Data Lotação."},
    {"rech_lotacoes_situacao_saida",
     "A lotação atual (situação \"A\") não tem Data Saída e uma lotação encerrada (situação \"I\") tem sempre a "
     "sua Data Saída."},
    {"rech_lotacoes_uma_atual",
     "Este servidor já tem uma lotação atual (gravada agora por outro usuário?). Deve ser feita a RELOTAÇÃO."},
    {"rech_lotacoes_sem_sobreposicao", "O período desta lotação se sobrepõe a outra lotação do mesmo servidor."},

    // Head terms.
    {"rech_responsaveis_situacao_valida", "A situação de uma chefia é ATIVO ou DESLIGADO."},
    {"rech_responsaveis_saida_apos_inicio", "A Data Saída da chefia não pode ser anterior à Data Inicio."},
    {"rech_responsaveis_desligado_com_saida", "Uma chefia DESLIGADO tem sempre a sua Data Saída."},
    {"rech_responsaveis_um_ativo_por_setor", "Este setor já possui chefia ativa (gravada agora por outro usuário?)."},
    {"rech_responsaveis_um_ativo_por_servidor",
     "Este servidor já é chefe ativo de outro setor (gravado agora por outro usuário?)."},
    {"rech_responsaveis_sem_sobreposicao", "O período desta chefia se sobrepõe a outra chefia do mesmo setor."},

    // Activities: no negative amounts, percentages or hours.
    {"rech_maiorvencimento_vencimento_nao_negativo", "O maior vencimento não pode ser negativo."},
    {"rech_percentuais_percentual_nao_negativo", "O percentual não pode ser negativo."},
    {"rech_percentuais_valorminimo_nao_negativo", "O valor mínimo não pode ser negativo."},
    {"rech_pgto_horamaxtrabalhada_nao_negativa", "A quantidade máxima de horas não pode ser negativa."},
    {"rech_pgto_qtdehoras_nao_negativa", "A quantidade de horas não pode ser negativa."},
    {"rech_pgto_valor_nao_negativo", "O valor do pagamento não pode ser negativo."},

    // Access and change history (written by the administrator and the server only).
    {"rh_papeis_pkey", "Este usuário do banco de dados já está vinculado a uma matrícula."},
    {"rh_papeis_codusuario_fkey", "A matrícula vinculada ao usuário do banco de dados não está cadastrada.",
     "Esta pessoa não pode ser excluída: há um usuário do banco de dados vinculado a ela."},
    {"rh_programa_pkey", "O programa já tem o seu nome de executável registrado."},
    {"rh_programa_unico_check", "O programa já tem o seu nome de executável registrado."},
    {"rh_tabelas_pessoais_pkey", "Esta tabela de dados pessoais já está registrada."},
    {"rh_historico_pkey", "Este registro do histórico de alterações já existe."},
    {"rh_historico_operacao_check", "A operação do histórico de alterações é inclusão, alteração ou exclusão."},
};

#undef CHAVE

// Index of the rules by name, built on first use. It holds pointers into regras, which lives as
// long as the program, so they stay valid. If a name were listed twice, the later entry would
// replace the earlier one.
const QHash<QString, const Regra *> &tabela()
{
    static const QHash<QString, const Regra *> t = [] {
        QHash<QString, const Regra *> h;
        for (const Regra &r : regras)
            h.insert(QString::fromUtf8(r.nome), &r);
        return h;
    }();
    return t;
}

// Compares only the start of the statement, ignoring leading blanks and letter case, so "  delete
// from x" counts as a DELETE while one that opens with WITH does not.
bool comecaCom(const QString &sql, const char *palavra)
{
    return sql.trimmed().startsWith(QLatin1String(palavra), Qt::CaseInsensitive);
}

} // namespace

// Sentence for a constraint, or an empty string when the name is not in the table, which
// textoDoErro takes as the signal to use a general one. For "ger_ies_codpais_fkey", exclusao false
// says the country is not registered, and true says it cannot be deleted because institutions
// refer to it.
QString texto(const QString &nome, bool exclusao)
{
    const Regra *r = tabela().value(nome.toLower());
    if (!r)
        return {};
    return QString::fromUtf8(exclusao && r->exclusao ? r->exclusao : r->texto);
}

// Names that have a sentence, in table order and not in the order of the hash.
QStringList nomes()
{
    QStringList l;
    for (const Regra &r : regras)
        l << QString::fromUtf8(r.nome);
    return l;
}

// True for a serialization failure (40001) and a deadlock (40P01). In both the server gave up this
// transaction because of a concurrent one, so the same work may succeed when run again from its
// start.
bool concorrencia(const QString &codigo)
{
    return codigo == QLatin1String("40001") || codigo == QLatin1String("40P01");
}

const QString &textoConcorrencia()
{
    static const QString t = QStringLiteral("Outro usuário alterou estes registros ao mesmo tempo. Tente novamente.");
    return t;
}

// For a lock that could not be obtained (55P03). concorrencia() does not include that code, so
// transacaoRepetivel passes such an error on without a second attempt.
const QString &textoBloqueio()
{
    static const QString t = QStringLiteral("Estes registros estão sendo alterados por outro usuário. Tente novamente "
                                            "em instantes.");
    return t;
}

// Chooses the sentence for a server error from the most specific to the most general. Empty means
// there is none for this code, as with a syntax error (42601), and the caller has to use another
// text. The statement in sql serves only to tell the two sides of a broken reference apart.
QString textoDoErro(const QString &codigo, const QString &restricao, const QString &coluna, const QString &sql)
{
    // This test and the next must come before the class check below: 40001, 40P01 and 55P03 do not
    // start with 23 and would leave with an empty text.
    if (concorrencia(codigo))
        return textoConcorrencia();
    if (codigo == QLatin1String("55P03"))
        return textoBloqueio();
    // Class 23 of SQLSTATE is integrity constraint violation; other classes are not refusals by a
    // rule of the schema.
    if (!codigo.startsWith(QLatin1String("23")))
        return {};
    // A reference refused by a delete (or an update of the referenced key) is a row still in use.
    const bool exclusao = codigo == QLatin1String("23503") && (comecaCom(sql, "DELETE") || comecaCom(sql, "UPDATE"));
    // The named rule goes first because it tells the user what to correct. What follows is reached
    // only for a constraint that is absent from the table or when the server gave no name.
    const QString t = texto(restricao, exclusao);
    if (!t.isEmpty())
        return t;
    // Not-null violation: the column identifies the field, so "nome" gives "O campo NOME é de
    // preenchimento obrigatório."
    if (codigo == QLatin1String("23502"))
        return QStringLiteral("O campo %1 é de preenchimento obrigatório.").arg(coluna.toUpper());
    if (codigo == QLatin1String("23505"))
        return QStringLiteral("Já existe um registro com estes dados.");
    // An INSERT that points to a missing row gets the second sentence; a DELETE of a row still
    // referenced gets the first.
    if (codigo == QLatin1String("23503"))
        return exclusao ? QStringLiteral("O registro não pode ser excluído: há outros registros que dependem dele.")
                        : QStringLiteral("O registro faz referência a um cadastro que não existe.");
    if (codigo == QLatin1String("23P01"))
        return QStringLiteral("O registro conflita com outro já gravado.");
    if (codigo == QLatin1String("23514"))
        return QStringLiteral("Um dos valores informados não é aceito.");
    // Remaining codes of class 23, such as 23001 (restrict violation).
    return QStringLiteral("O registro não pode ser gravado como está.");
}

// Runs trabalho in a transaction and commits it, with at most two attempts. Since trabalho may run
// twice, whatever it changes outside the database must bear repetition or be put back by
// antesDeRepetir. Only a DbError is handled here: an ErroValidacao leaves at once and is not
// repeated.
void transacaoRepetivel(Conexao &c, const std::function<void()> &trabalho, const std::function<void()> &antesDeRepetir)
{
    for (int tentativa = 0;; ++tentativa) {
        // Created inside the loop so that each attempt has its own guard, and outside the try, so
        // an error while starting it goes straight to the caller.
        TransacaoGuard guarda(c);
        try {
            trabalho();
            // Inside the try on purpose: the server may report a serialization failure only at
            // commit, and that too has to lead to another attempt.
            guarda.commit();
            return;
        } catch (const DbError &e) {
            // Whether this guard opened the transaction or joined one already in progress. Only
            // the owner may repeat, because a joined attempt covers just part of the caller's
            // transaction.
            const bool propria = guarda.iniciou();
            guarda.rollback();
            // Other errors go on unchanged: the bare throw keeps the original object, with its
            // constraint name, the server's text and the lost connection mark.
            if (!concorrencia(e.codigo()))
                throw;
            if (!propria) {
                // The return to the guard's savepoint is held back until the next statement;
                // send it now, so the rows this attempt locked are free for the other user at once.
                if (c.emTransacao())
                    c.executaDireto(QStringLiteral("SELECT 1"));
                // The SQLSTATE is passed on with the new text, so when the outer transaction
                // belongs to another transacaoRepetivel, that call still recognises the conflict
                // and repeats the whole work.
                throw DbError(textoConcorrencia(), e.sql(), e.codigo());
            }
            // Attempt 0 may be followed by attempt 1; a conflict in attempt 1 ends here, so two
            // users who keep colliding do not loop without end.
            if (tentativa > 0)
                throw DbError(textoConcorrencia(), e.sql(), e.codigo());
            // Runs after the rollback and before the next transaction starts, and may be left
            // empty. If it throws, there is no second attempt.
            if (antesDeRepetir)
                antesDeRepetir();
        }
    }
}

} // namespace rh::restricoes
