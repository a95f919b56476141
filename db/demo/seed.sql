-- Demo data for rhdesk, generated deterministically from row numbers.
--   psql -v size=N -v pwa=.. -v pwu=.. -v pwc=.. -v pwg=.. -v pwd=.. -f db/demo/seed.sql
-- size is the number of servants (default 300); pwa..pwd are the passwords of
-- the five demo login users (registrations 900001..900005, profiles A U C G D),
-- dga..dgd their digests when the caller computed them (scripts/db does, so no
-- password reaches the server); without them the server computes them.
-- Everything is rebuilt on each run, in one transaction: no random(), every value
-- is a hash or a modulus of a row number, so the same size gives the same data.

\set ON_ERROR_STOP 1
\if :{?size}
\else
\set size 300
\endif
\if :{?pwa}
\else
DO $$ BEGIN RAISE EXCEPTION 'seed.sql needs the psql variables pwa, pwu, pwc, pwg and pwd'; END $$;
\endif
\if :{?dga}
\else
SELECT md5(:'pwa') AS dga, md5(:'pwu') AS dgu, md5(:'pwc') AS dgc, md5(:'pwg') AS dgg, md5(:'pwd') AS dgd \gset
\endif

SET client_min_messages = warning;
-- The demo's digests travel in the statements' text: a statement log keeps none of them
-- (where the seeding role may say so).
SELECT current_setting('is_superuser') = 'on' AS seed_superuser \gset
\if :seed_superuser
SET log_statement = 'none';
\endif
-- Generated statements look huge to the planner; compiling them costs more than running them.
SET jit = off;
BEGIN;

-- The demo's making is not a change anybody made: its history starts empty, and the
-- history triggers stay quiet while it is written.
DO $$
DECLARE
    t record;
BEGIN
    IF to_regclass('rh_historico') IS NOT NULL THEN
        FOR t IN SELECT c.relname FROM pg_trigger g JOIN pg_class c ON c.oid = g.tgrelid
                  WHERE g.tgname = 'rh_historico' LOOP
            EXECUTE format('ALTER TABLE %I DISABLE TRIGGER rh_historico', t.relname);
        END LOOP;
        TRUNCATE RH_HISTORICO;
    END IF;
END $$;

-- Helpers for this session only -------------------------------------------------

-- A non-negative pseudo-random integer from a row number and a salt.
CREATE FUNCTION pg_temp.h(i bigint, salt integer) RETURNS integer
LANGUAGE sql IMMUTABLE AS $$ SELECT hashint8(i * 1009 + salt) & 2147483647 $$;

CREATE FUNCTION pg_temp.pick(arr text[], i bigint, salt integer) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT arr[1 + pg_temp.h(i, salt) % cardinality(arr)] $$;

-- Eleven-digit CPF with both check digits, from a nine-digit base.
CREATE FUNCTION pg_temp.cpf(base bigint) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    d text := lpad((base % 1000000000)::text, 9, '0');
    s integer := 0;
    r integer;
    k integer;
BEGIN
    -- a base of one repeated digit gives a number the tax office rejects
    IF d ~ '^(\d)\1{8}$' THEN
        d := overlay(d placing '7' from 9 for 1);
        IF d ~ '^(\d)\1{8}$' THEN d := overlay(d placing '3' from 9 for 1); END IF;
    END IF;
    FOR k IN 1..9 LOOP s := s + substr(d, k, 1)::integer * (11 - k); END LOOP;
    r := s % 11;
    d := d || CASE WHEN r < 2 THEN 0 ELSE 11 - r END;
    s := 0;
    FOR k IN 1..10 LOOP s := s + substr(d, k, 1)::integer * (12 - k); END LOOP;
    r := s % 11;
    RETURN d || CASE WHEN r < 2 THEN 0 ELSE 11 - r END;
END $$;

-- Eleven-digit PIS/PASEP with its check digit, from a ten-digit base.
CREATE FUNCTION pg_temp.pis(base bigint) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    d text := lpad((base % 10000000000)::text, 10, '0');
    w integer[] := ARRAY[3, 2, 9, 8, 7, 6, 5, 4, 3, 2];
    s integer := 0;
    dv integer;
BEGIN
    FOR k IN 1..10 LOOP s := s + substr(d, k, 1)::integer * w[k]; END LOOP;
    dv := 11 - s % 11;
    RETURN d || CASE WHEN dv >= 10 THEN 0 ELSE dv END;
END $$;

CREATE TEMP TABLE nomes_f (a text[]) ON COMMIT DROP;
CREATE TEMP TABLE nomes_m (a text[]) ON COMMIT DROP;
CREATE TEMP TABLE sobrenomes (a text[]) ON COMMIT DROP;
INSERT INTO nomes_f VALUES (ARRAY['MARIA','ANA','FRANCISCA','ANTÔNIA','ADRIANA','JULIANA','MÁRCIA','FERNANDA',
    'PATRÍCIA','ALINE','SANDRA','CAMILA','AMANDA','BRUNA','JÉSSICA','LETÍCIA','JÚLIA','LUCIANA','VANESSA',
    'MARIANA','GABRIELA','VERA','VITÓRIA','LARISSA','CLÁUDIA','BEATRIZ','RITA','LUANA','SÔNIA','RENATA',
    'ELIANE','JOSEFA','SIMONE','NATÁLIA','CRISTIANE','CARLA','DÉBORA','ROSÂNGELA','JAQUELINE','ROSA',
    'DANIELA','ALESSANDRA','TATIANE','HELENA','CECÍLIA','LÍVIA','ISABELA','RAQUEL','DENISE','TEREZA']);
INSERT INTO nomes_m VALUES (ARRAY['JOSÉ','JOÃO','ANTÔNIO','FRANCISCO','CARLOS','PAULO','PEDRO','LUCAS','LUIZ',
    'MARCOS','LUÍS','GABRIEL','RAFAEL','DANIEL','MARCELO','BRUNO','EDUARDO','FELIPE','RAIMUNDO','RODRIGO',
    'MANOEL','MATEUS','ANDRÉ','FERNANDO','FÁBIO','LEONARDO','GUSTAVO','GUILHERME','LEANDRO','TIAGO',
    'ANDERSON','RICARDO','MÁRCIO','JORGE','SEBASTIÃO','ALEXANDRE','ROBERTO','EDSON','DIEGO','VÍTOR',
    'SÉRGIO','CLÁUDIO','MATHEUS','THIAGO','GERALDO','ADRIANO','LUCIANO','JÚLIO','RENATO','HENRIQUE']);
INSERT INTO sobrenomes VALUES (ARRAY['SILVA','SANTOS','OLIVEIRA','SOUZA','RODRIGUES','FERREIRA','ALVES',
    'PEREIRA','LIMA','GOMES','COSTA','RIBEIRO','MARTINS','CARVALHO','ALMEIDA','LOPES','SOARES','FERNANDES',
    'VIEIRA','BARBOSA','ROCHA','DIAS','NASCIMENTO','ANDRADE','MOREIRA','NUNES','MARQUES','MACHADO','MENDES',
    'FREITAS','CARDOSO','RAMOS','GONÇALVES','SANTANA','TEIXEIRA','ARAÚJO','PINTO','CAVALCANTI','MONTEIRO',
    'MOURA','CORREIA','CAMPOS','BATISTA','FARIAS','BORGES','PIRES','REIS','MIRANDA','CASTRO','KOWALSKI',
    'WOLFF','SCHMIDT','NOVAK','TAKAHASHI','BRANCO','QUEIROZ','XAVIER','PRADO','MATOS','BUENO']);
ANALYZE nomes_f, nomes_m, sobrenomes;

-- Start from empty data tables (fixed reference rows of the schema are kept) ----
TRUNCATE ZENT_AUDITUSOS, ZENT_AUTAPLICACOES, ZENT_APLICACOES, VORA_CURSOS, VORA_DEPARTAMENTOS,
         RECH_REMESSASPROCEDIMENTOS, RECH_REMESSASSERVIDORES, RECH_PROCEDIMENTOS, RECH_PROCEDIMENTOSGRUPOS,
         RECH_REMESSAS, RECH_PGTO_ATIVIDADES, RECH_ATIVIDADES, RECH_MAIORVENCIMENTO,
         RECH_PERCENTUAIS_ATIVIDADES, RECH_ATIVIDADES_MASTER, RECH_PORTARIAS, RECH_DECRETOS,
         RECH_RESPONSAVEIS, RECH_LOTACOES, ZENT_SETORES, RECH_PENSIONISTAS, ACCS_VIASCARTEIRA,
         RECH_LICENCASSERVIDORES, RECH_PROCESSOSSERVIDORES, RECH_ESCOLARSERVIDORES, ZENT_DEPENDENTES,
         RH_PAPEIS, ZENT_SERVIDORES, ZENT_USUARIOS, RECH_CARGOS, RECH_LICENCAS, ZENT_TIPOPROCESSOS, RECH_PLANOSSAUDE,
         GER_IES, RECH_FORMACOES, RECH_ESPECIALIZACOES, GER_ORGAOSEMISSORES, GER_TIPOLOGRADOUROS,
         GER_AREASCNPQ, GER_AREASOCDE, ZENT_UNIDADES
RESTART IDENTITY;
-- 5638 is the placeholder city of everything abroad, 5600 the home city: both fixed rows.
DELETE FROM GER_CIDADES WHERE CODCIDADES NOT IN (5600, 5638);
DELETE FROM GER_PAISES WHERE CODPAIS <> 56;

-- General reference tables ------------------------------------------------------

INSERT INTO GER_PAISES (CODPAIS, NOME, CODPAIS_MEC) VALUES
    (4, 'ALEMANHA', 23), (10, 'ARGENTINA', 32), (35, 'CANADÁ', 149), (41, 'CHILE', 158),
    (63, 'ESPANHA', 245), (65, 'ESTADOS UNIDOS', 249), (72, 'FRANÇA', 275), (94, 'ITÁLIA', 386),
    (97, 'JAPÃO', 399), (153, 'PARAGUAI', 586), (160, 'PORTUGAL', 607), (216, 'URUGUAI', 845);

INSERT INTO GER_CIDADES (CODCIDADES, SIGLAESTADO, CIDADE, CODMUN_MEC, CODMUNIC_MEC, CEPINI, CEPFIM) VALUES
    (5601, 'PR', 'LONDRINA', '4113700', '4113700', '86000000', '86119999'),
    (5602, 'PR', 'MARINGÁ', '4115200', '4115200', '87000000', '87099999'),
    (5603, 'PR', 'PONTA GROSSA', '4119905', '4119905', '84000000', '84099999'),
    (5604, 'PR', 'CASCAVEL', '4104808', '4104808', '85800000', '85829999'),
    (5605, 'PR', 'FOZ DO IGUAÇU', '4108304', '4108304', '85850000', '85869999'),
    (5606, 'PR', 'PARANAGUÁ', '4118204', '4118204', '83200000', '83239999'),
    (5607, 'PR', 'UMUARAMA', '4128104', '4128104', '87500000', '87514999'),
    (5608, 'PR', 'CAMPO LARGO', '4104204', '4104204', '83600000', '83609999'),
    (5609, 'PR', 'PATO BRANCO', '4118501', '4118501', '85500000', '85514999'),
    (5610, 'PR', 'IRATI', '4110706', '4110706', '84500000', '84509999'),
    (5611, 'PR', 'TELÊMACO BORBA', '4127106', '4127106', '84260000', '84274999'),
    (5612, 'PR', 'PARANAVAÍ', '4118402', '4118402', '87700000', '87719999'),
    (5613, 'PR', 'JACAREZINHO', '4111803', '4111803', '86400000', '86409999'),
    (5614, 'PR', 'SÃO JOSÉ DOS PINHAIS', '4125506', '4125506', '83000000', '83199999'),
    (5615, 'PR', 'COLOMBO', '4105805', '4105805', '83400000', '83419999'),
    (1001, 'SP', 'SÃO PAULO', '3550308', '3550308', '01000000', '05999999'),
    (1002, 'SP', 'CAMPINAS', '3509502', '3509502', '13000000', '13139999'),
    (1101, 'RJ', 'RIO DE JANEIRO', '3304557', '3304557', '20000000', '23799999'),
    (1201, 'MG', 'BELO HORIZONTE', '3106200', '3106200', '30000000', '31999999'),
    (1301, 'RS', 'PORTO ALEGRE', '4314902', '4314902', '90000000', '91999999'),
    (1401, 'SC', 'FLORIANÓPOLIS', '4205407', '4205407', '88000000', '88099999'),
    (1402, 'SC', 'JOINVILLE', '4209102', '4209102', '89200000', '89239999'),
    (1501, 'DF', 'BRASÍLIA', '5300108', '5300108', '70000000', '72799999'),
    (1601, 'BA', 'SALVADOR', '2927408', '2927408', '40000000', '42599999'),
    (1701, 'PE', 'RECIFE', '2611606', '2611606', '50000000', '52999999'),
    (1801, 'CE', 'FORTALEZA', '2304400', '2304400', '60000000', '61599999'),
    (1901, 'AM', 'MANAUS', '1302603', '1302603', '69000000', '69099999'),
    (2001, 'PA', 'BELÉM', '1501402', '1501402', '66000000', '66999999'),
    (2101, 'GO', 'GOIÂNIA', '5208707', '5208707', '74000000', '74899999'),
    (2201, 'MS', 'CAMPO GRANDE', '5002704', '5002704', '79000000', '79129999'),
    (2301, 'MT', 'CUIABÁ', '5103403', '5103403', '78000000', '78109999'),
    (2401, 'ES', 'VITÓRIA', '3205309', '3205309', '29000000', '29099999'),
    (2501, 'PB', 'JOÃO PESSOA', '2507507', '2507507', '58000000', '58099999'),
    (2601, 'RN', 'NATAL', '2408102', '2408102', '59000000', '59139999'),
    (2701, 'AL', 'MACEIÓ', '2704302', '2704302', '57000000', '57099999'),
    (2801, 'SE', 'ARACAJU', '2800308', '2800308', '49000000', '49099999'),
    (2901, 'PI', 'TERESINA', '2211001', '2211001', '64000000', '64099999'),
    (3001, 'MA', 'SÃO LUÍS', '2111300', '2111300', '65000000', '65099999'),
    (3101, 'TO', 'PALMAS', '1721000', '1721000', '77000000', '77299999'),
    (3201, 'RO', 'PORTO VELHO', '1100205', '1100205', '76800000', '76834999'),
    (3301, 'AC', 'RIO BRANCO', '1200401', '1200401', '69900000', '69923999'),
    (3401, 'RR', 'BOA VISTA', '1400100', '1400100', '69300000', '69339999'),
    (3501, 'AP', 'MACAPÁ', '1600303', '1600303', '68900000', '68911999'),
    (3601, 'FN', 'FERNANDO DE NORONHA', '2605459', '2605459', '53990000', '53990000');

-- Cities servants are born and live in: mostly in the home state.
CREATE TEMP TABLE cidades_demo ON COMMIT DROP AS
SELECT row_number() OVER (ORDER BY CODCIDADES) - 1 AS n, CODCIDADES, SIGLAESTADO, CIDADE, CEPINI
  FROM GER_CIDADES WHERE SIGLAESTADO <> '--';
CREATE TEMP TABLE cidades_pr ON COMMIT DROP AS
SELECT row_number() OVER (ORDER BY CODCIDADES) - 1 AS n, CODCIDADES, SIGLAESTADO, CIDADE, CEPINI
  FROM GER_CIDADES WHERE SIGLAESTADO = 'PR';
ANALYZE cidades_demo, cidades_pr;

INSERT INTO GER_ORGAOSEMISSORES (CODORGAOEMISSOR, SIGLA, NOME) VALUES
    (1, 'SSP', 'SECRETARIA DE SEGURANÇA PÚBLICA'),
    (2, 'DETRAN', 'DEPARTAMENTO ESTADUAL DE TRÂNSITO'),
    (3, 'PF', 'POLÍCIA FEDERAL'),
    (4, 'IIPR', 'INSTITUTO DE IDENTIFICAÇÃO DO PARANÁ'),
    (5, 'MEX', 'MINISTÉRIO DO EXÉRCITO'),
    (6, 'CREA', 'CONSELHO REGIONAL DE ENGENHARIA E AGRONOMIA'),
    (7, 'OAB', 'ORDEM DOS ADVOGADOS DO BRASIL');

INSERT INTO GER_TIPOLOGRADOUROS (CODTIPOLOGRADOURO, NOME, CODLOGRADOUROMEC) VALUES
    (1, 'RUA', 1), (2, 'AVENIDA', 2), (3, 'TRAVESSA', 3), (4, 'ALAMEDA', 4), (5, 'PRAÇA', 5),
    (6, 'RODOVIA', 6), (7, 'ESTRADA', 7), (8, 'LARGO', 8);

INSERT INTO GER_AREASCNPQ (CODAREACNPQ, DESCRICAO, CODIGOAREA) VALUES
    (1, 'CIÊNCIAS EXATAS E DA TERRA', 10000003), (2, 'MATEMÁTICA', 10100008),
    (3, 'CIÊNCIA DA COMPUTAÇÃO', 10300007), (4, 'FÍSICA', 10500006), (5, 'QUÍMICA', 10600000),
    (6, 'CIÊNCIAS BIOLÓGICAS', 20000006), (7, 'ENGENHARIAS', 30000009), (8, 'ENGENHARIA CIVIL', 30100003),
    (9, 'ENGENHARIA ELÉTRICA', 30400007), (10, 'ENGENHARIA MECÂNICA', 30500001),
    (11, 'CIÊNCIAS DA SAÚDE', 40000001), (12, 'ENFERMAGEM', 40400000), (13, 'CIÊNCIAS AGRÁRIAS', 50000004),
    (14, 'CIÊNCIAS SOCIAIS APLICADAS', 60000007), (15, 'ADMINISTRAÇÃO', 60200006),
    (16, 'CIÊNCIAS HUMANAS', 70000000), (17, 'EDUCAÇÃO', 70800006), (18, 'HISTÓRIA', 70500002),
    (19, 'LINGUÍSTICA, LETRAS E ARTES', 80000002), (20, 'LETRAS', 80200001);

INSERT INTO GER_AREASOCDE (CODAREAOCDE, DESCRICAO, CODIGOAREAOCDE) VALUES
    (1, 'EDUCAÇÃO', '1'), (2, 'HUMANIDADES E ARTES', '2'), (3, 'CIÊNCIAS SOCIAIS, NEGÓCIOS E DIREITO', '3'),
    (4, 'CIÊNCIAS, MATEMÁTICA E COMPUTAÇÃO', '4'), (5, 'ENGENHARIA, PRODUÇÃO E CONSTRUÇÃO', '5'),
    (6, 'AGRICULTURA E VETERINÁRIA', '6'), (7, 'SAÚDE E BEM-ESTAR SOCIAL', '7'), (8, 'SERVIÇOS', '8');

-- Registers --------------------------------------------------------------------

INSERT INTO RECH_CARGOS (CODCARGO, DESCRICAO, CODIGO) VALUES
    (1, 'PROFESSOR ENS BASICO TECN TECNOLOGICO', 705001),
    (2, 'PROFESSOR SUBSTITUTO', 705002),
    (3, 'PROFESSOR TEMPORÁRIO', 705003),
    (4, 'ASSISTENTE EM ADMINISTRAÇÃO', 701200),
    (5, 'TÉCNICO EM ASSUNTOS EDUCACIONAIS', 701079),
    (6, 'AUXILIAR EM ADMINISTRAÇÃO', 701405),
    (7, 'TÉCNICO DE LABORATÓRIO ÁREA', 701244),
    (8, 'PEDAGOGO-ÁREA', 701058),
    (9, 'ANALISTA DE TECNOLOGIA DA INFORMAÇÃO', 701062),
    (10, 'TÉCNICO DE TECNOLOGIA DA INFORMAÇÃO', 701226),
    (11, 'BIBLIOTECÁRIO-DOCUMENTALISTA', 701010),
    (12, 'ADMINISTRADOR', 701001),
    (13, 'CONTADOR', 701015),
    (14, 'ASSISTENTE DE ALUNO', 701403),
    (15, 'PSICÓLOGO-ÁREA', 701060),
    (16, 'ENFERMEIRO-ÁREA', 701029),
    (17, 'MÉDICO-ÁREA', 701047),
    (18, 'JORNALISTA', 701042);

INSERT INTO RECH_LICENCAS (CODLICENCA, DESCLICENCA) VALUES
    (1, 'LICENÇA PARA TRATAMENTO DA PRÓPRIA SAÚDE'), (2, 'LICENÇA GESTANTE'), (3, 'LICENÇA PATERNIDADE'),
    (4, 'LICENÇA CAPACITAÇÃO'), (5, 'LICENÇA POR MOTIVO DE DOENÇA EM PESSOA DA FAMÍLIA'),
    (6, 'LICENÇA PARA TRATAR DE INTERESSES PARTICULARES'), (7, 'AFASTAMENTO PARA PÓS-GRADUAÇÃO'),
    (8, 'LICENÇA PARA ATIVIDADE POLÍTICA');

INSERT INTO ZENT_TIPOPROCESSOS (CODTIPOPROCESSO, DESCRICAO, TIPOPROCESSO_RH) VALUES
    (1, 'APOSENTADORIA', 'S'), (2, 'PROGRESSÃO FUNCIONAL', 'S'), (3, 'AVERBAÇÃO DE TEMPO', 'S'),
    (4, 'FÉRIAS', 'S'), (5, 'AUXÍLIO TRANSPORTE', 'S'), (6, 'ADICIONAL DE INSALUBRIDADE', 'S'),
    (7, 'RETRIBUIÇÃO POR TITULAÇÃO', 'S'), (8, 'INCENTIVO À QUALIFICAÇÃO', 'S'),
    (9, 'COMPRA DE MATERIAL', 'N'), (10, 'CONVÊNIO', 'N');

INSERT INTO RECH_PLANOSSAUDE (CODPLANOSAUDE, NOMEPLANO) VALUES
    (1, 'GEAP SAÚDE'), (2, 'UNIMED CURITIBA'), (3, 'AMIL'), (4, 'CLINIPAM'), (5, 'BRADESCO SAÚDE');

INSERT INTO GER_IES (CODIES, NOME, SIGLA, TIPO, CODMEC, CODPAIS) VALUES
    (1, 'UNIVERSIDADE FEDERAL DO PARANÁ', 'UFPR', 'Graduação', 571, 56),
    (2, 'UNIVERSIDADE TECNOLÓGICA FEDERAL DO PARANÁ', 'UTFPR', 'Pós-Graduação', 588, 56),
    (3, 'UNIVERSIDADE ESTADUAL DE LONDRINA', 'UEL', 'Graduação', 6, 56),
    (4, 'UNIVERSIDADE ESTADUAL DE MARINGÁ', 'UEM', 'Graduação', 9, 56),
    (5, 'PONTIFÍCIA UNIVERSIDADE CATÓLICA DO PARANÁ', 'PUCPR', 'Graduação', 1, 56),
    (6, 'UNIVERSIDADE DE SÃO PAULO', 'USP', 'Pós-Graduação', 55, 56),
    (7, 'UNIVERSIDADE ESTADUAL DE CAMPINAS', 'UNICAMP', 'Pós-Graduação', 2, 56),
    (8, 'UNIVERSIDADE FEDERAL DE SANTA CATARINA', 'UFSC', 'Pós-Graduação', 585, 56),
    (9, 'UNIVERSIDADE FEDERAL DO RIO GRANDE DO SUL', 'UFRGS', 'Pós-Graduação', 581, 56),
    (10, 'UNIVERSIDADE DE LISBOA', 'ULISBOA', 'Estrangeiro', NULL, 160),
    (11, 'UNIVERSIDAD DE BUENOS AIRES', 'UBA', 'Estrangeiro', NULL, 10),
    (12, 'COLÉGIO ESTADUAL DO PARANÁ', 'CEP', 'Ensino Médio', 41001, 56),
    (13, 'UNIVERSIDADE ESTADUAL DE PONTA GROSSA', 'UEPG', 'Graduação', 7, 56),
    (14, 'UNIVERSIDADE ESTADUAL DO OESTE DO PARANÁ', 'UNIOESTE', 'Graduação', 1214, 56);

INSERT INTO RECH_FORMACOES (CODFORMACAO, DESCRICAO) VALUES
    (1, 'LICENCIATURA EM MATEMÁTICA'), (2, 'ENGENHARIA CIVIL'), (3, 'ADMINISTRAÇÃO'),
    (4, 'CIÊNCIA DA COMPUTAÇÃO'), (5, 'PEDAGOGIA'), (6, 'LETRAS PORTUGUÊS/INGLÊS'), (7, 'ENFERMAGEM'),
    (8, 'ENGENHARIA ELÉTRICA'), (9, 'QUÍMICA'), (10, 'HISTÓRIA');

INSERT INTO RECH_ESPECIALIZACOES (CODESPECIALIZACAO, DESCRICAO) VALUES
    (1, 'GESTÃO PÚBLICA'), (2, 'EDUCAÇÃO PROFISSIONAL'), (3, 'ENGENHARIA DE SOFTWARE'),
    (4, 'EDUCAÇÃO ESPECIAL'), (5, 'SEGURANÇA DO TRABALHO'), (6, 'DOCÊNCIA NO ENSINO SUPERIOR');

-- Campuses: campus 8 (the rectorate) keeps the institution's mail settings ------

INSERT INTO ZENT_UNIDADES (CODUNIDADE, NOME, SIGLA, NOMERESUMIDO, NOMEMINISTERIO, NOMESECRETARIA, ENDERECO,
                           BAIRRO, CEP, CIDADE, ESTADO, TELEFONE, FAX, URL, EMAIL_SERVIDOR_SMTP,
                           EMAIL_PORTA_SMTP, EMAIL_TIPO_AUTENTICACAO, EMAIL_DOMINIO,
                           COD_INSTITUICAO_QACADEMICO, COD_DEPARTAMENTO_QACADEMICO)
SELECT c.cod,
       -- the rectorate is no campus: its heading names it as what it is
       CASE WHEN c.cod = 8 THEN 'INSTITUTO VARCENA - REITORIA' ELSE 'INSTITUTO VARCENA - CAMPUS ' || c.cidade END,
       c.sigla, 'IV ' || c.sigla,
       'MINISTÉRIO DA EDUCAÇÃO', 'SECRETARIA DE EDUCAÇÃO PROFISSIONAL E TECNOLÓGICA',
       c.endereco, c.bairro, c.cep, c.cidade, 'PR', c.fone, c.fax, 'www.varcena.edu.br',
       CASE WHEN c.cod = 8 THEN 'localhost' END, CASE WHEN c.cod = 8 THEN '25' END,
       CASE WHEN c.cod = 8 THEN 'None' END, 'varcena.edu.br', c.cod, CASE WHEN c.cod <> 8 THEN 100 + c.cod END
FROM (VALUES
    (1, 'CURITIBA', 'CURITIBA', 'RUA JOÃO NEGRÃO, 1285', 'REBOUÇAS', '80230-150', '(41) 3535-1400', '(41) 3535-1401'),
    (2, 'LONDRINA', 'LONDRINA', 'RUA JOÃO XXIII, 600', 'JARDIM DOM BOSCO', '86060-370', '(43) 3378-5100', '(43) 3378-5101'),
    (3, 'PARANAGUÁ', 'PARANAGUÁ', 'RUA ANTÔNIO CARLOS RODRIGUES, 453', 'PORTO SEGURO', '83215-750', '(41) 3721-8300', '(41) 3721-8301'),
    (4, 'PONTA GROSSA', 'PONTA GROSSA', 'RUA SÃO PEDRO, 1101', 'PONTA GROSSA', '84030-080', '(42) 3220-0600', '(42) 3220-0601'),
    (5, 'FOZ DO IGUAÇU', 'FOZ DO IGUAÇU', 'AVENIDA ARAUCÁRIA, 780', 'VILA A', '85860-000', '(45) 3422-5300', '(45) 3422-5301'),
    (6, 'CASCAVEL', 'CASCAVEL', 'AVENIDA DAS PALMEIRAS, 2020', 'CENTRO', '85814-800', '(45) 3305-7300', '(45) 3305-7301'),
    (7, 'UMUARAMA', 'UMUARAMA', 'RODOVIA PR 323, KM 310', 'PARQUE INDUSTRIAL', '87507-014', '(44) 3361-6200', '(44) 3361-6201'),
    (8, 'REITORIA', 'CURITIBA', 'AVENIDA VICTOR FERREIRA DO AMARAL, 306', 'TARUMÃ', '82530-230', '(41) 3535-1800', '(41) 3535-1801')
) AS c(cod, sigla, cidade, endereco, bairro, cep, fone, fax);

-- Sectors: the rectorate at the top ("0."), each campus a branch "c." with six
-- departments "c.k." of three divisions "c.k.j." each --------------------------

INSERT INTO ZENT_SETORES (CODSETOR, IDENTSETOR, DESCRICAO, DATAINCLUSAO, SITUACAO, PERTENCE, NIVEL, RAMAL, SALA,
                          EMAIL, CODUNIDADE, CODSETORSUBOR, DENOMINACAO, CODFUNCAO)
SELECT 1, 'REIT', 'REITORIA', TIMESTAMP '2008-12-29', 'ATIVO', 'SIM', '0.', '1800', '101',
       'reitoria@varcena.edu.br', 8, NULL, 'REITOR', 'CD-1';

CREATE TEMP TABLE setores_demo ON COMMIT DROP AS
WITH dep(k, nome, ident) AS (VALUES
        (1, 'DIRETORIA DE ENSINO', 'DE'), (2, 'DIRETORIA DE ADMINISTRAÇÃO', 'DA'),
        (3, 'DIRETORIA DE PESQUISA E EXTENSÃO', 'DPE'), (4, 'DEPARTAMENTO DE GESTÃO DE PESSOAS', 'DGP'),
        (5, 'DEPARTAMENTO DE TECNOLOGIA DA INFORMAÇÃO', 'DTI'), (6, 'DEPARTAMENTO DE ASSUNTOS ESTUDANTIS', 'DAE')),
     divi(j, nome, ident) AS (VALUES (1, 'COORDENAÇÃO', 'C'), (2, 'SEÇÃO', 'S'), (3, 'SECRETARIA', 'SEC'))
SELECT c AS codunidade, 0 AS k, 0 AS j, 'DIREÇÃO GERAL' AS descricao, 'DG' AS ident, c || '.' AS nivel
  FROM generate_series(1, 8) c
UNION ALL
SELECT c, d.k, 0, d.nome, d.ident, c || '.' || d.k || '.'
  FROM generate_series(1, 8) c CROSS JOIN dep d
UNION ALL
SELECT c, d.k, v.j, v.nome || ' - ' || substr(d.nome, strpos(d.nome, ' DE ') + 4), v.ident || d.ident,
       c || '.' || d.k || '.' || v.j || '.'
  FROM generate_series(1, 8) c CROSS JOIN dep d CROSS JOIN divi v;

-- 25 sectors per campus with consecutive codes 2 + (campus-1)*25 + 0..24: the
-- general direction first, then each department followed by its divisions.
INSERT INTO ZENT_SETORES (CODSETOR, IDENTSETOR, DESCRICAO, DATAINCLUSAO, DATAEXCLUSAO, SITUACAO, PERTENCE, NIVEL,
                          RAMAL, SALA, EMAIL, CODUNIDADE, CODSETORSUBOR, DENOMINACAO, CODFUNCAO)
SELECT 2 + (s.codunidade - 1) * 25 + CASE WHEN s.k = 0 THEN 0 ELSE 1 + (s.k - 1) * 4 + s.j END,
       left(s.ident || '-' || u.SIGLA, 15),
       left(s.descricao, 70),
       TIMESTAMP '2009-01-05' + ((s.codunidade * 37 + s.k * 11 + s.j) % 900) * INTERVAL '1 day',
       CASE WHEN s.j = 3 AND s.k = 6 AND s.codunidade % 3 = 0 THEN TIMESTAMP '2019-12-31' END,
       CASE WHEN s.j = 3 AND s.k = 6 AND s.codunidade % 3 = 0 THEN 'INATIVO' ELSE 'ATIVO' END,
       CASE WHEN s.j = 3 THEN 'NAO' ELSE 'SIM' END,
       s.nivel,
       (s.codunidade * 1000 + s.k * 10 + s.j)::text,
       (100 * (s.k + 1) + s.j)::text,
       lower(s.ident) || '.' || lower(replace(u.SIGLA, ' ', '')) || '@varcena.edu.br',
       s.codunidade,
       CASE WHEN s.k = 0 THEN 1
            WHEN s.j = 0 THEN 2 + (s.codunidade - 1) * 25
            ELSE 2 + (s.codunidade - 1) * 25 + 1 + (s.k - 1) * 4 END,
       left(CASE WHEN s.k = 0 THEN 'DIRETOR-GERAL'
                 WHEN s.j = 0 THEN 'DIRETOR(A) - ' || s.descricao
                 ELSE 'COORDENADOR(A) - ' || s.descricao END, 70),
       CASE WHEN s.k = 0 THEN 'CD-2' WHEN s.j = 0 THEN 'CD-3' ELSE 'FG-1' END
  FROM setores_demo s JOIN ZENT_UNIDADES u ON u.CODUNIDADE = s.codunidade;

-- Servants ---------------------------------------------------------------------

CREATE TEMP TABLE serv ON COMMIT DROP AS
SELECT i,
       pg_temp.h(i, 1) % 2 = 0 AS feminino,
       1 + pg_temp.h(i, 2) % 7 AS codunidade,
       CASE WHEN i % 50 = 7 THEN 'B'
            ELSE (ARRAY['A','A','A','A','A','A','A','A','A','A','A','A','A','A','A','A','T','I','I','B',
                        '7','Q','E','L','A','A','A','A','A','8','C','A'])[1 + pg_temp.h(i, 3) % 32] END AS situacao,
       (ARRAY['P','P','P','P','T','T','T','T','S','R','C','E'])[1 + pg_temp.h(i, 4) % 12] AS categ,
       TIMESTAMP '1952-01-01' + (pg_temp.h(i, 5) % 17000) * INTERVAL '1 day' AS dtnasc
  FROM generate_series(1, :size) i;
-- a campus of their own for a few of the rectorate staff
UPDATE serv SET codunidade = 8 WHERE i % 9 = 4;
CREATE UNIQUE INDEX ON serv (i);
ANALYZE serv;

INSERT INTO ZENT_USUARIOS (CODUSUARIO, CATEGORIA, NUMMATRIC, NOME, ENDERECO, COMPLEMENTO, BAIRRO, CIDADE, ESTADO, CEP,
       CODTIPOLOGRADOURO, FONERES, CELULAR, SEXO, ESTADOCIVIL, DTNASC, NACIONALIDADE, ESTADONASC, CODCIDADES,
       CIDADENASC, CODPAIS, MAE, PAI, IDENTIDADE, DTEMISSAO, CODORGAOEMISSOR, ORGAOEMISSOR, CODUF_ORGAOEMISSOR, CPF,
       CARTTRAB, SERIETRAB, VIAATUAL, LOGIN, EMAIL, EMAIL_ALTERNATIVO, TITELEITOR, ZONAELEITORAL, SECAOELEITORAL)
SELECT s.i, 'S',
       1000000 + (s.i * 7919) % 8000000,
       left(CASE WHEN s.feminino THEN pg_temp.pick(f.a, s.i, 10) ELSE pg_temp.pick(m.a, s.i, 10) END
            || ' ' || pg_temp.pick(sb.a, s.i, 11) || ' ' || pg_temp.pick(sb.a, s.i, 12), 40),
       (ARRAY['DAS FLORES','XV DE NOVEMBRO','MARECHAL DEODORO','BRASIL','DAS ARAUCÁRIAS','SETE DE SETEMBRO',
              'SÃO JOSÉ','PARANÁ','DOS PINHEIROS','GETÚLIO VARGAS','TIRADENTES','DAS PALMEIRAS'])[1 + pg_temp.h(s.i, 13) % 12]
            || ', ' || (1 + pg_temp.h(s.i, 14) % 3000),
       CASE WHEN pg_temp.h(s.i, 15) % 3 = 0 THEN 'APTO ' || (11 + pg_temp.h(s.i, 16) % 150) END,
       (ARRAY['CENTRO','BATEL','ÁGUA VERDE','PORTÃO','BOQUEIRÃO','CAJURU','SANTA FELICIDADE','BACACHERI',
              'JARDIM BOTÂNICO','VILA NOVA','ZONA 7','JARDIM AMÉRICA'])[1 + pg_temp.h(s.i, 17) % 12],
       cr.CIDADE, 'PR',
       substr(cr.CEPINI, 1, 5) || '-' || lpad((pg_temp.h(s.i, 18) % 1000)::text, 3, '0'),
       1 + pg_temp.h(s.i, 19) % 8,
       '(41) 3' || lpad((pg_temp.h(s.i, 20) % 10000000)::text, 7, '0'),
       '(41) 9' || lpad((pg_temp.h(s.i, 21) % 100000000)::text, 8, '0'),
       CASE WHEN s.feminino THEN 'F' ELSE 'M' END,
       1 + pg_temp.h(s.i, 22) % 7,
       s.dtnasc,
       CASE WHEN s.i % 97 = 5 THEN 4 WHEN s.i % 89 = 3 THEN 2 ELSE 1 END,
       CASE WHEN s.i % 97 = 5 THEN '--' ELSE cn.SIGLAESTADO END,
       CASE WHEN s.i % 97 = 5 THEN 5638 ELSE cn.CODCIDADES END,
       CASE WHEN s.i % 97 = 5 THEN (ARRAY['LISBOA','BUENOS AIRES','MONTEVIDÉU','ASSUNÇÃO'])[1 + s.i % 4] END,
       CASE WHEN s.i % 97 = 5 THEN (ARRAY[160, 10, 216, 153])[1 + s.i % 4] ELSE 56 END,
       left(pg_temp.pick(f.a, s.i, 23) || ' ' || pg_temp.pick(sb.a, s.i, 24) || ' ' || pg_temp.pick(sb.a, s.i, 11), 40),
       left(pg_temp.pick(m.a, s.i, 25) || ' ' || pg_temp.pick(sb.a, s.i, 26) || ' ' || pg_temp.pick(sb.a, s.i, 12), 40),
       (1000000 + pg_temp.h(s.i, 27) % 99000000)::text,
       s.dtnasc + ((18 + pg_temp.h(s.i, 28) % 10) * 365) * INTERVAL '1 day',
       1 + pg_temp.h(s.i, 29) % 4,
       (ARRAY['SSP','DETRAN','PF','IIPR'])[1 + pg_temp.h(s.i, 29) % 4],
       'PR',
       pg_temp.cpf(pg_temp.h(s.i, 30)::bigint * 7 + s.i),
       CASE WHEN s.categ = 'T' THEN 10000 + pg_temp.h(s.i, 31) % 890000 END,
       CASE WHEN s.categ = 'T' THEN lpad((pg_temp.h(s.i, 32) % 1000)::text, 3, '0') END,
       1 + pg_temp.h(s.i, 33) % 3,
       lower(left(pg_temp.pick(sb.a, s.i, 12), 3)) || '.' || s.i,
       lower(left(pg_temp.pick(sb.a, s.i, 12), 3)) || '.' || s.i || '@varcena.edu.br',
       CASE WHEN pg_temp.h(s.i, 34) % 2 = 0 THEN 'servidor' || s.i || '@correio.com.br' END,
       lpad((pg_temp.h(s.i, 35) % 1000000000)::text, 12, '0'),
       lpad((1 + pg_temp.h(s.i, 36) % 200)::text, 3, '0'),
       lpad((1 + pg_temp.h(s.i, 37) % 500)::text, 3, '0')
  FROM serv s
  CROSS JOIN nomes_f f CROSS JOIN nomes_m m CROSS JOIN sobrenomes sb
  JOIN cidades_pr cr ON cr.n = pg_temp.h(s.i, 38) % (SELECT count(*) FROM cidades_pr)
  JOIN cidades_demo cn ON cn.n = CASE WHEN pg_temp.h(s.i, 39) % 4 = 0
                                      THEN pg_temp.h(s.i, 40) % (SELECT count(*) FROM cidades_demo)
                                      ELSE (SELECT n FROM cidades_demo WHERE CODCIDADES = 5600) END;

INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, CATEGSERVIDOR, CODCARGO, CARGAHORARIA, CLASSE, NIVEL, PADRAO, DTADMISSAO,
       DTADM_SERVPUBL_FED, DTULTIMOCARGO, DTPOSSE, SITUACAO, CEDIDO, DTSAIDA, NUMPORTARIASAIDA, MOTIVOSAIDA,
       DTPRORROGACONTRATO, DTLIMITEVIGENCIA, CODUNIDADE, CODESCOLARIDADE, CODPLANOSAUDE, QTD_DEPENDENTES,
       TIPOSANGUINEO, CONJUGE, DATACASAMENTO, ESTADOCASAMENTO, BANCO, AGENCIA, CONTA, PISPASEP, DTPIS, BANCOPIS,
       CIDADEPIS, ESTADOPIS, TITELEITOR, ZONAELEITORAL, SECAOELEITORAL, CIDADEELEITORAL, ESTADOELEITORAL,
       DTEMISTITELEITORAL, CERTMILITAR, SERIEMILITAR, REGMILITAR, CATEGMILITAR, NUMREGFISCAL, ORGAOFISCAL,
       DATAFISCAL, LOCALFISCAL, ESTADOFISCAL, DEDICEXCLUSIVA)
SELECT s.i, s.categ,
       CASE s.categ WHEN 'P' THEN 1 WHEN 'C' THEN 1 WHEN 'E' THEN 1 WHEN 'S' THEN 2 WHEN 'R' THEN 3
                    ELSE 4 + pg_temp.h(s.i, 50) % 15 END,
       CASE WHEN s.categ IN ('P', 'C') THEN (ARRAY[99, 99, 99, 40, 20])[1 + pg_temp.h(s.i, 51) % 5]
            WHEN s.categ = 'T' THEN (ARRAY[40, 40, 40, 30, 25])[1 + pg_temp.h(s.i, 51) % 5]
            ELSE (ARRAY[20, 40])[1 + pg_temp.h(s.i, 51) % 2] END,
       CASE WHEN s.categ = 'T' THEN (ARRAY['A','B','C','D','E'])[1 + pg_temp.h(s.i, 52) % 5]
            ELSE (ARRAY['D','D','D','S'])[1 + pg_temp.h(s.i, 52) % 4] END,
       (ARRAY['I','II','III','IV','V'])[1 + pg_temp.h(s.i, 53) % 5],
       lpad((1 + pg_temp.h(s.i, 54) % 16)::text, 2, '0'),
       adm.dt, adm.dt - (pg_temp.h(s.i, 55) % 3) * 365 * INTERVAL '1 day',
       adm.dt + (pg_temp.h(s.i, 56) % 4) * 365 * INTERVAL '1 day', adm.dt - INTERVAL '3 days',
       s.situacao,
       CASE WHEN s.situacao IN ('7', '8', 'R', '3', 'S')
            THEN (ARRAY['UNIVERSIDADE FEDERAL DO PARANÁ','MINISTÉRIO DA EDUCAÇÃO','TRIBUNAL REGIONAL ELEITORAL'])[1 + s.i % 3] END,
       CASE WHEN s.situacao IN ('I', 'Q', 'C', 'E', 'F', 'H', 'B') THEN TIMESTAMP '2015-01-01' + (pg_temp.h(s.i, 57) % 3000) * INTERVAL '1 day' END,
       CASE WHEN s.situacao IN ('I', 'Q', 'C', 'E', 'F', 'H', 'B') THEN (100 + pg_temp.h(s.i, 58) % 900) || '/' || (2015 + pg_temp.h(s.i, 57) % 9) END,
       CASE WHEN s.situacao IN ('I', 'Q', 'C', 'E', 'S', '3', 'F', 'H') THEN sit.DESCRICAO END,
       CASE WHEN s.categ IN ('S', 'R') THEN adm.dt + INTERVAL '1 year' END,
       CASE WHEN s.categ IN ('S', 'R') THEN adm.dt + INTERVAL '2 years' END,
       s.codunidade,
       CASE WHEN s.categ IN ('P', 'S', 'R', 'C', 'E') THEN (ARRAY[5, 7, 8, 8, 10, 9])[1 + pg_temp.h(s.i, 59) % 6]
            ELSE (ARRAY[3, 4, 5, 5, 7, 24])[1 + pg_temp.h(s.i, 59) % 6] END,
       CASE WHEN pg_temp.h(s.i, 60) % 4 = 0 THEN NULL ELSE 1 + pg_temp.h(s.i, 60) % 5 END,
       pg_temp.h(s.i, 61) % 4,
       (ARRAY['O+','A+','B+','AB+','O-','A-'])[1 + pg_temp.h(s.i, 62) % 6],
       CASE WHEN u.ESTADOCIVIL IN (2, 6) THEN
            left(CASE WHEN s.feminino THEN pg_temp.pick(m.a, s.i, 63) ELSE pg_temp.pick(f.a, s.i, 63) END
                 || ' ' || pg_temp.pick(sb.a, s.i, 64) || ' ' || pg_temp.pick(sb.a, s.i, 12), 40) END,
       CASE WHEN u.ESTADOCIVIL IN (2, 6) THEN s.dtnasc + ((22 + pg_temp.h(s.i, 65) % 15) * 365) * INTERVAL '1 day' END,
       CASE WHEN u.ESTADOCIVIL IN (2, 6) THEN 'PR' END,
       (ARRAY[1, 1, 104, 237, 341, 33])[1 + pg_temp.h(s.i, 66) % 6],
       lpad((1 + pg_temp.h(s.i, 67) % 9999)::text, 4, '0'),
       (pg_temp.h(s.i, 68) % 9999999)::text || '-' || (pg_temp.h(s.i, 68) % 10),
       pg_temp.pis(1200000000 + pg_temp.h(s.i, 69) % 800000000),
       adm.dt - INTERVAL '2 years',
       (ARRAY[1, 104])[1 + s.i % 2],
       left(u.CIDADE, 15), 'PR',
       u.TITELEITOR, u.ZONAELEITORAL, u.SECAOELEITORAL, left(u.CIDADE, 15), 'PR',
       u.DTNASC + INTERVAL '18 years',
       CASE WHEN NOT s.feminino THEN lpad((pg_temp.h(s.i, 70) % 1000000000)::text, 12, '0') END,
       CASE WHEN NOT s.feminino THEN (ARRAY['A','B','C'])[1 + s.i % 3] END,
       CASE WHEN NOT s.feminino THEN '5ª RM' END,
       CASE WHEN NOT s.feminino THEN (ARRAY['1ª CATEGORIA','2ª CATEGORIA','DISPENSADO'])[1 + s.i % 3] END,
       CASE WHEN pg_temp.h(s.i, 71) % 5 = 0 THEN (10000 + pg_temp.h(s.i, 72) % 90000)::text || '/D' END,
       CASE WHEN pg_temp.h(s.i, 71) % 5 = 0 THEN (ARRAY['CREA-PR','COREN-PR','CRC-PR','CRM-PR'])[1 + s.i % 4] END,
       CASE WHEN pg_temp.h(s.i, 71) % 5 = 0 THEN adm.dt - INTERVAL '400 days' END,
       CASE WHEN pg_temp.h(s.i, 71) % 5 = 0 THEN 'CURITIBA' END,
       CASE WHEN pg_temp.h(s.i, 71) % 5 = 0 THEN 'PR' END,
       CASE WHEN s.categ IN ('P', 'C') THEN 'S' ELSE 'N' END
  FROM serv s
  JOIN ZENT_USUARIOS u ON u.CODUSUARIO = s.i
  CROSS JOIN nomes_f f CROSS JOIN nomes_m m CROSS JOIN sobrenomes sb
  LEFT JOIN RECH_SITUACAOSERVIDORES sit ON sit.CODSITUACAO = s.situacao
  CROSS JOIN LATERAL (SELECT LEAST(GREATEST(s.dtnasc + ((20 + pg_temp.h(s.i, 73) % 20) * 365) * INTERVAL '1 day',
                                            TIMESTAMP '1975-03-01'),
                                   TIMESTAMP '2024-06-03' - (pg_temp.h(s.i, 74) % 200) * INTERVAL '1 day') AS dt) adm;

-- Dependents: up to three per servant.
INSERT INTO ZENT_DEPENDENTES (CODSERVIDOR, NOMEDEPENDENTE, DATANASCIMENTO, CIDADENASCIMENTO, ESTADONASCIMENTO,
                              DEPIMPOSTORENDA, GRAUPARENTESCO, CPFDEPENDENTE)
SELECT s.i,
       left(CASE WHEN pg_temp.h(s.i * 7 + k, 80) % 2 = 0 THEN pg_temp.pick(f.a, s.i * 7 + k, 81)
                 ELSE pg_temp.pick(m.a, s.i * 7 + k, 81) END || ' ' || split_part(u.NOME, ' ', 3), 40),
       CASE WHEN k = 3 AND g.grau = 'CON' THEN u.DTNASC + (pg_temp.h(s.i, 82) % 2000 - 1000) * INTERVAL '1 day'
            ELSE u.DTNASC + ((22 + k * 3 + pg_temp.h(s.i * 7 + k, 83) % 8) * 365) * INTERVAL '1 day' END,
       left(u.CIDADE, 20), 'PR',
       CASE WHEN pg_temp.h(s.i * 7 + k, 84) % 3 = 0 THEN 'N' ELSE 'S' END,
       g.grau,
       CASE WHEN pg_temp.h(s.i * 7 + k, 85) % 2 = 0 THEN pg_temp.cpf(pg_temp.h(s.i * 7 + k, 86)) END
  FROM serv s
  JOIN ZENT_USUARIOS u ON u.CODUSUARIO = s.i
  CROSS JOIN nomes_f f CROSS JOIN nomes_m m
  CROSS JOIN LATERAL generate_series(1, pg_temp.h(s.i, 87) % 4) k
  CROSS JOIN LATERAL (SELECT CASE WHEN k = 3 THEN (ARRAY['CON','UNI','ENT','MÃE','PAI','SOB'])[1 + pg_temp.h(s.i, 88) % 6]
                                  WHEN pg_temp.h(s.i * 7 + k, 89) % 10 = 0 THEN 'NET'
                                  ELSE 'FIL' END AS grau) g;

-- The count typed on the servant's record agrees with the dependents on file.
UPDATE ZENT_SERVIDORES sv SET QTD_DEPENDENTES = d.n
  FROM (SELECT CODSERVIDOR, count(*) AS n FROM ZENT_DEPENDENTES GROUP BY CODSERVIDOR) d
 WHERE sv.CODSERVIDOR = d.CODSERVIDOR;

-- Schooling: the servant's current level and, for many, the level below it.
INSERT INTO RECH_ESCOLARSERVIDORES (CODSERVIDOR, CODESCOLARIDADE, CODIES, INSTITUICAO, SIGLA_INSTITUICAO,
       TIPO_INSTITUICAO, CODCIDADE, CODPAIS, CIDADE_ESTRANGEIRA, UF_ESTRANGEIRA, CODAREACNPQ, CODAREAOCDE, AREA,
       DT_INICIOTITULACAO, DT_TERMINOTITULACAO, DT_OBTENCAOTITULACAO, RECONHECIDO_CAPES, DATA)
SELECT x.i, x.nivel,
       CASE WHEN x.livre THEN NULL WHEN x.exterior THEN 10 + x.i % 2 ELSE 1 + pg_temp.h(x.i, 90 + x.ord) % 9 END,
       CASE WHEN x.livre THEN (ARRAY['FACULDADE DE CIÊNCIAS DE CURITIBA','CENTRO UNIVERSITÁRIO DO SUL',
                                     'FACULDADE EDUCACIONAL DE LONDRINA'])[1 + x.i % 3] END,
       CASE WHEN x.livre THEN (ARRAY['FCC','CUS','FEL'])[1 + x.i % 3] END,
       CASE WHEN x.livre OR x.i % 4 = 0 THEN 'Privada' ELSE 'Pública' END,
       CASE WHEN x.exterior THEN 5638 ELSE (ARRAY[5600, 5601, 5602, 1001, 1401])[1 + pg_temp.h(x.i, 91) % 5] END,
       CASE WHEN x.exterior THEN (ARRAY[160, 10])[1 + x.i % 2] ELSE 56 END,
       CASE WHEN x.exterior THEN (ARRAY['LISBOA','BUENOS AIRES'])[1 + x.i % 2] END,
       CASE WHEN x.exterior THEN (ARRAY['LX','BA'])[1 + x.i % 2] END,
       CASE WHEN x.nivel <> 24 AND NOT x.area_livre THEN 1 + pg_temp.h(x.i, 92 + x.ord) % 20 END,
       CASE WHEN x.nivel = 24 AND NOT x.area_livre THEN 1 + pg_temp.h(x.i, 92 + x.ord) % 8 END,
       CASE WHEN x.area_livre THEN 'GESTÃO DA INOVAÇÃO' END,
       x.fim - INTERVAL '2 years', x.fim, x.fim + INTERVAL '30 days',
       CASE WHEN x.nivel IN (8, 10) THEN 'S' ELSE 'N' END,
       x.fim + INTERVAL '60 days'
  FROM (SELECT s.i, n.ord, n.nivel,
               pg_temp.h(s.i, 93 + n.ord) % 10 = 0 AS livre,
               s.i % 97 = 5 AS exterior,
               pg_temp.h(s.i, 94 + n.ord) % 15 = 0 AS area_livre,
               sv.DTADMISSAO - (n.ord * 3 * 365) * INTERVAL '1 day' AS fim
          FROM serv s
          JOIN ZENT_SERVIDORES sv ON sv.CODSERVIDOR = s.i
          CROSS JOIN LATERAL (VALUES (0, sv.CODESCOLARIDADE),
                                     (1, CASE sv.CODESCOLARIDADE WHEN 8 THEN 5 WHEN 10 THEN 8 WHEN 7 THEN 5
                                                                 WHEN 9 THEN 3 WHEN 5 THEN 3 END)) n(ord, nivel)
         WHERE n.nivel IS NOT NULL AND (n.ord = 0 OR pg_temp.h(s.i, 95) % 2 = 0)) x;

-- Administrative processes.
INSERT INTO RECH_PROCESSOSSERVIDORES (CODSERVIDOR, NUMPROCESSO, CODTIPOPROCESSO, LOCALIZACAO)
SELECT s.i,
       '23' || lpad((400 + pg_temp.h(s.i * 3 + k, 100) % 200)::text, 3, '0') || '.'
            || lpad((pg_temp.h(s.i * 3 + k, 101) % 1000000)::text, 6, '0') || '/'
            || (2010 + pg_temp.h(s.i * 3 + k, 102) % 14),
       1 + pg_temp.h(s.i * 3 + k, 103) % 8,
       (ARRAY['DGP','ARQ','PROT','DA','REIT'])[1 + pg_temp.h(s.i * 3 + k, 104) % 5]
  FROM serv s CROSS JOIN LATERAL generate_series(1, pg_temp.h(s.i, 105) % 3) k;

-- Leaves: finished ones in the past and, for a few servants, one still running.
-- Servant 1 (a head of sector with dependents, schooling and processes) is one of
-- them, so the demo has a servant whose register shows something on every tab.
INSERT INTO RECH_LICENCASSERVIDORES (CODUSUARIO, CODLICENCA, NUMPORTARIA, DATALICENCA, DATATERMINO, SITUACAO)
SELECT s.i,
       CASE WHEN s.feminino AND pg_temp.h(s.i, 110 + k) % 4 = 0 THEN 2 ELSE (ARRAY[1, 3, 4, 5, 6, 7])[1 + pg_temp.h(s.i, 111 + k) % 6] END,
       (100 + pg_temp.h(s.i, 112 + k) % 900) || '/' || (2012 + k),
       ini.dt, ini.dt + ((15 + pg_temp.h(s.i, 113 + k) % 90)) * INTERVAL '1 day',
       CASE WHEN k = 9 THEN 'EM LICENÇA' ELSE 'FINALIZADA' END
  FROM serv s
  CROSS JOIN LATERAL (SELECT k FROM generate_series(1, pg_temp.h(s.i, 114) % 3) k
                      UNION ALL SELECT 9 WHERE s.situacao = 'L' OR s.i = 1 OR pg_temp.h(s.i, 115) % 40 = 0) ks
  CROSS JOIN LATERAL (SELECT CASE WHEN ks.k = 9 THEN date_trunc('day', LOCALTIMESTAMP(0)) - (pg_temp.h(s.i, 116) % 30) * INTERVAL '1 day'
                                  ELSE TIMESTAMP '2012-02-01' + (ks.k * 700 + pg_temp.h(s.i, 117) % 600) * INTERVAL '1 day'
                             END AS dt) ini;

-- Assignments: up to two closed ones and the current one, all in the servant's campus.
CREATE TEMP TABLE lot_demo ON COMMIT DROP AS
SELECT s.i, n.ord,
       2 + (s.codunidade - 1) * 25 + (pg_temp.h(s.i, 120 + n.ord) % 25) AS codsetor,
       TIMESTAMP '2016-01-04' - (n.ord * 900 + pg_temp.h(s.i, 121) % 400) * INTERVAL '1 day' AS inicio
  FROM serv s
  CROSS JOIN LATERAL generate_series(0, pg_temp.h(s.i, 122) % 3) n(ord);

INSERT INTO RECH_LOTACOES (CODSERVIDOR, CODSETOR, DATAINICIO, DATAFINAL, SITUACAO, NRPORTARIA, DTPORTARIA)
SELECT l.i,
       -- an inactive sector holds only history
       CASE WHEN l.ord = 0 AND st.SITUACAO <> 'ATIVO' THEN l.codsetor - 1 ELSE l.codsetor END,
       l.inicio,
       CASE WHEN l.ord > 0 THEN l.inicio + (900 - 1) * INTERVAL '1 day' END,
       CASE WHEN l.ord = 0 THEN 'A' ELSE 'I' END,
       (10 + pg_temp.h(l.i, 123 + l.ord) % 990) || '/' || to_char(l.inicio, 'YY'),
       CASE WHEN pg_temp.h(l.i, 124 + l.ord) % 5 <> 0 THEN l.inicio - INTERVAL '5 days' END
  FROM lot_demo l JOIN ZENT_SETORES st ON st.CODSETOR = l.codsetor
 ORDER BY l.i, l.ord DESC;

-- Heads: the active servant with the lowest code among those currently in a
-- sector heads it; earlier heads of half the sectors are kept as history.
INSERT INTO RECH_RESPONSAVEIS (CODSETOR, CODUSUARIO, NUMPORTARIA, DATAPORTARIA, DATAINCLUSAO, DATAEXCLUSAO, SITUACAO,
                               NUMPORTARIASAIDA, DATAPORTARIASAIDA)
SELECT h.codsetor, h.anterior, (200 + h.codsetor) || '/2014', TIMESTAMP '2014-03-01', TIMESTAMP '2014-03-03',
       TIMESTAMP '2018-03-01', 'DESLIGADO', (300 + h.codsetor) || '/2018', TIMESTAMP '2018-02-26'
  FROM (SELECT l.CODSETOR AS codsetor, (array_agg(l.CODSERVIDOR ORDER BY l.CODSERVIDOR))[2] AS anterior
          FROM RECH_LOTACOES l JOIN ZENT_SERVIDORES s ON s.CODSERVIDOR = l.CODSERVIDOR AND s.SITUACAO = 'A'
         WHERE l.SITUACAO = 'A' AND l.CODSETOR % 2 = 0
         GROUP BY l.CODSETOR) h
 WHERE h.anterior IS NOT NULL;

INSERT INTO RECH_RESPONSAVEIS (CODSETOR, CODUSUARIO, NUMPORTARIA, DATAPORTARIA, DATAINCLUSAO, SITUACAO)
SELECT l.CODSETOR, min(l.CODSERVIDOR), (500 + l.CODSETOR) || '/2018',
       TIMESTAMP '2018-02-26', TIMESTAMP '2018-03-01', 'ATIVO'
  FROM RECH_LOTACOES l
  JOIN ZENT_SERVIDORES s ON s.CODSERVIDOR = l.CODSERVIDOR AND s.SITUACAO = 'A'
  JOIN ZENT_SETORES st ON st.CODSETOR = l.CODSETOR AND st.SITUACAO = 'ATIVO'
 WHERE l.SITUACAO = 'A'
 GROUP BY l.CODSETOR;

-- Pensioners of the servants who instituted a pension.
INSERT INTO RECH_PENSIONISTAS (CODUSUARIO, NUMMATRIC, NOME, ENDERECO, COMPLEMENTO, BAIRRO, CIDADE, ESTADO, CEP, FONERES,
       CELULAR, SEXO, ESTADOCIVIL, DTNASC, CIDADENASC, ESTADONASC, NACIONALIDADE, IDENTIDADE, DTEMISSAO, ORGAOEMISSOR,
       CPF, TITELEITOR, ZONAELEITORAL, SECAOELEITORAL, EMAIL, SITUACAO, DTINIBENEFICIO, DTFINBENEFICIO, MOTIVO,
       TIPOPENSAO, GRAUPARENTESCO, CODPLANOSAUDE)
SELECT s.i,
       9000000 + s.i * 3 + k,
       left(CASE WHEN k = 1 THEN COALESCE(sv.CONJUGE, pg_temp.pick(f.a, s.i, 130) || ' ' || split_part(u.NOME, ' ', 3))
                 ELSE pg_temp.pick(m.a, s.i * 3 + k, 131) || ' ' || split_part(u.NOME, ' ', 3) END, 60),
       left(u.ENDERECO, 40), left(u.COMPLEMENTO, 40), left(u.BAIRRO, 30), u.CIDADE, u.ESTADO, u.CEP, u.FONERES,
       u.CELULAR,
       CASE WHEN k = 1 AND u.SEXO = 'M' THEN 'F' WHEN k = 1 THEN 'M' ELSE 'M' END,
       CASE WHEN k = 1 THEN 5 ELSE 1 END,
       CASE WHEN k = 1 THEN u.DTNASC + INTERVAL '700 days' ELSE u.DTNASC + INTERVAL '30 years' END,
       left(u.CIDADE, 30), 'PR', 1,
       (2000000 + pg_temp.h(s.i * 3 + k, 132) % 9000000)::text, u.DTEMISSAO, 'SSP',
       pg_temp.cpf(pg_temp.h(s.i * 3 + k, 133)),
       lpad((pg_temp.h(s.i * 3 + k, 134) % 1000000000)::text, 12, '0'), u.ZONAELEITORAL, u.SECAOELEITORAL,
       CASE WHEN k = 1 THEN 'pensionista' || s.i || '@correio.com.br' END,
       CASE WHEN k = 2 AND s.i % 2 = 0 THEN 'Inativo' ELSE 'Ativo' END,
       sv.DTSAIDA + INTERVAL '10 days',
       CASE WHEN k = 2 AND s.i % 2 = 0 THEN sv.DTSAIDA + INTERVAL '5 years' END,
       CASE WHEN k = 2 AND s.i % 2 = 0 THEN 'Maioridade' END,
       CASE WHEN k = 1 THEN 'Vitalícia' ELSE 'Temporária' END,
       CASE WHEN k = 1 THEN 'Cônjuge' ELSE 'Filho' END,
       CASE WHEN k = 1 THEN 1 END
  FROM serv s
  JOIN ZENT_USUARIOS u ON u.CODUSUARIO = s.i
  JOIN ZENT_SERVIDORES sv ON sv.CODSERVIDOR = s.i
  CROSS JOIN nomes_f f CROSS JOIN nomes_m m
  CROSS JOIN LATERAL generate_series(1, 1 + s.i % 2) k
 WHERE s.situacao = 'B';

-- Activities and payments -----------------------------------------------------

INSERT INTO RECH_DECRETOS (CODDECRETO, NRDECRETO, DATADECRETO, EMVIGOR) VALUES
    (1, 6114, TIMESTAMP '2007-05-15', 'S'), (2, 11314, TIMESTAMP '2006-07-03', 'S'), (3, 5992, TIMESTAMP '2006-12-19', 'N');
INSERT INTO RECH_PORTARIAS (CODPORTARIA, CODDECRETO, NRPORTARIA, DATAPORTARIA, NR_DOU, DATA_DOU) VALUES
    (1, 1, 1084, TIMESTAMP '2008-09-02', 170, TIMESTAMP '2008-09-03'),
    (2, 1, 1418, TIMESTAMP '2012-11-20', 225, TIMESTAMP '2012-11-21'),
    (3, 2, 295, TIMESTAMP '2007-03-12', 49, TIMESTAMP '2007-03-13'),
    (4, 3, 98, TIMESTAMP '2007-01-22', 16, TIMESTAMP '2007-01-23');
INSERT INTO RECH_ATIVIDADES_MASTER (CODATIVMASTER, DESCRATIVMASTER, CODDECRETO, CODPORTARIA, EM_VIGOR) VALUES
    (1, 'INSTRUTOR EM CURSO DE FORMAÇÃO, DESENVOLVIMENTO OU TREINAMENTO', 1, 1, 'S'),
    (2, 'BANCA EXAMINADORA OU COMISSÃO PARA EXAMES ORAIS', 1, 1, 'S'),
    (3, 'LOGÍSTICA DE PREPARAÇÃO E REALIZAÇÃO DE CONCURSO PÚBLICO', 1, 2, 'S'),
    (4, 'APLICAÇÃO, FISCALIZAÇÃO OU AVALIAÇÃO DE PROVAS DE EXAME VESTIBULAR', 1, 2, 'S'),
    (5, 'ELABORAÇÃO DE QUESTÕES DE PROVAS', 2, 3, 'S'),
    (6, 'TUTORIA EM CURSO A DISTÂNCIA', 3, 4, 'N');
INSERT INTO RECH_PERCENTUAIS_ATIVIDADES (CODPERCENTUAL_ATIVIDADE, CODATIVIDADEMASTER, DESCRPERCENTUAL_ATIVIDADE,
                                         PERCENTUAL, VALORMINIMO) VALUES
    (1, 1, 'INSTRUTORIA - ATÉ 2,2% POR HORA', 2.2, NULL),
    (2, 1, 'INSTRUTORIA EM CURSO DE PÓS-GRADUAÇÃO', 1.2, NULL),
    (3, 2, 'BANCA EXAMINADORA - POR CANDIDATO', 0.12, 150.00),
    (4, 3, 'COORDENAÇÃO DE LOGÍSTICA', 1.5, NULL),
    (5, 3, 'APOIO À LOGÍSTICA', 0.8, NULL),
    (6, 4, 'FISCAL DE SALA', 0.6, 120.00),
    (7, 4, 'FISCAL VOLANTE', 0.7, 140.00),
    (8, 5, 'ELABORAÇÃO DE QUESTÃO OBJETIVA', 0.25, 60.00),
    (9, 5, 'ELABORAÇÃO DE QUESTÃO DISCURSIVA', 0.45, 90.00),
    (10, 6, 'TUTORIA PRESENCIAL', 1.0, NULL);
INSERT INTO RECH_MAIORVENCIMENTO (CODMAIORVENCIMENTO, VENCIMENTO, DATAINICIO, DATAFIM, SITUACAO) VALUES
    (1, 17057.74, TIMESTAMP '2017-08-01', TIMESTAMP '2019-07-31', 'I'),
    (2, 19451.87, TIMESTAMP '2019-08-01', TIMESTAMP '2023-04-30', 'I'),
    (3, 20530.01, TIMESTAMP '2023-05-01', NULL, 'A');

INSERT INTO RECH_ATIVIDADES (CODATIVIDADE, CODPERCENTUAL_ATIVIDADE, DESCRATIVIDADE, NREDITAL, DATA, NRPROCESSO)
SELECT a, 1 + a % 10,
       (ARRAY['CURSO DE FORMAÇÃO DE PREGOEIROS','CONCURSO PÚBLICO DOCENTE','PROCESSO SELETIVO DISCENTE',
              'CURSO DE LIBRAS','VESTIBULAR DE VERÃO','CURSO DE GESTÃO DE PROJETOS'])[1 + a % 6] || ' ' || (2018 + a % 6),
       (1 + a % 40) || '/' || (2018 + a % 6),
       TIMESTAMP '2018-02-01' + (a * 37 % 2000) * INTERVAL '1 day',
       '23411.' || lpad((a * 7717 % 1000000)::text, 6, '0') || '/' || (2018 + a % 6)
  FROM generate_series(1, GREATEST(20, :size / 50)) a;

INSERT INTO RECH_PGTO_ATIVIDADES (CODATIVIDADE, CODSERVIDOR, QTDEHORAS, HORAMAXTRABALHADA, VALOR, CODMAIORVENCIMENTO)
SELECT p.a, p.srv, p.horas,
       round(mv.VENCIMENTO * pa.PERCENTUAL / 100, 2),
       round(CASE WHEN pa.VALORMINIMO IS NOT NULL
                  THEN LEAST(pa.VALORMINIMO, round(mv.VENCIMENTO * pa.PERCENTUAL / 100 * p.horas, 4))
                  ELSE round(mv.VENCIMENTO * pa.PERCENTUAL / 100 * p.horas, 4) END, 2),
       mv.CODMAIORVENCIMENTO
  FROM (SELECT DISTINCT ON (a.CODATIVIDADE, 1 + pg_temp.h(a.CODATIVIDADE * 20 + k, 140) % :size)
               a.CODATIVIDADE AS a, a.CODPERCENTUAL_ATIVIDADE,
               1 + pg_temp.h(a.CODATIVIDADE * 20 + k, 140) % :size AS srv,
               2 + pg_temp.h(a.CODATIVIDADE * 20 + k, 141) % 30 AS horas
          FROM RECH_ATIVIDADES a CROSS JOIN generate_series(1, 10) k
         ORDER BY 1, 3) p
  JOIN RECH_PERCENTUAIS_ATIVIDADES pa ON pa.CODPERCENTUAL_ATIVIDADE = p.CODPERCENTUAL_ATIVIDADE
  JOIN RECH_MAIORVENCIMENTO mv ON mv.SITUACAO = 'A';

-- Periodic medical exams -------------------------------------------------------

INSERT INTO RECH_PROCEDIMENTOSGRUPOS (CODGRUPO, DESCRICAO) VALUES
    (1, 'EXAMES LABORATORIAIS'), (2, 'EXAMES DE IMAGEM'), (3, 'CONSULTAS'), (4, 'EXAMES CARDIOLÓGICOS');
INSERT INTO RECH_PROCEDIMENTOS (CODPROCEDIMENTO, DESCRICAO, CODGRUPO) VALUES
    (40304361, 'HEMOGRAMA COM CONTAGEM DE PLAQUETAS', 1),
    (40302040, 'GLICOSE', 1),
    (40301630, 'COLESTEROL TOTAL', 1),
    (40302733, 'TRIGLICERÍDEOS', 1),
    (40311210, 'URINA - ROTINA', 1),
    (40303136, 'PARASITOLÓGICO DE FEZES', 1),
    (40316521, 'PSA TOTAL', 1),
    (40808041, 'MAMOGRAFIA BILATERAL', 2),
    (40805026, 'RX DE TÓRAX - 2 INCIDÊNCIAS', 2),
    (40901300, 'ULTRASSONOGRAFIA ABDOME TOTAL', 2),
    (10101012, 'CONSULTA EM CONSULTÓRIO', 3),
    (10101039, 'CONSULTA OFTALMOLÓGICA', 3),
    (40101010, 'ELETROCARDIOGRAMA', 4),
    (40101037, 'TESTE ERGOMÉTRICO', 4);
INSERT INTO RECH_REMESSAS (CODREMESSA, DESCRICAO, ANOREMESSA, SEQ_ENVIO, VERSAO, DATAREFERENCIA, CODREFERENCIA,
                           NOMECONTATO, TELEFONECONTATO, CODCONVENIADA, UF, TIPOEXAME, ULT_DATAENVIO) VALUES
    (1, 'EXAMES PERIÓDICOS PRIMEIRO SEMESTRE', '2023', 2, '002', TIMESTAMP '2023-03-01', 'PER2023A',
     'HELENA MARQUES', '4135351400', 12345, 'PR', '2', TIMESTAMP '2023-03-10'),
    (2, 'EXAMES PERIÓDICOS SEGUNDO SEMESTRE', '2023', 0, '002', TIMESTAMP '2023-09-01', 'PER2023B',
     'HELENA MARQUES', '4135351400', 12345, 'PR', '2', NULL),
    (3, 'EXAMES ADMISSIONAIS', '2024', 0, '002', TIMESTAMP '2024-02-01', 'ADM2024',
     'RAFAEL SCHMIDT', '4135351420', 12345, 'BR', '1', NULL);

INSERT INTO RECH_REMESSASSERVIDORES (CODREMESSA, CODUSUARIO)
SELECT 1 + s.i % 3, s.i FROM serv s WHERE s.situacao = 'A' AND pg_temp.h(s.i, 150) % 10 = 0;

INSERT INTO RECH_REMESSASPROCEDIMENTOS (CODREMESSA, CODUSUARIO, CODPROCEDIMENTO)
SELECT r.CODREMESSA, r.CODUSUARIO, p.CODPROCEDIMENTO
  FROM RECH_REMESSASSERVIDORES r
  JOIN ZENT_USUARIOS u ON u.CODUSUARIO = r.CODUSUARIO
  JOIN RECH_PROCEDIMENTOS p
    ON p.CODGRUPO IN (1, 3) AND p.CODPROCEDIMENTO <> 40316521 AND p.CODPROCEDIMENTO <> 10101039
    OR (p.CODPROCEDIMENTO = 40808041 AND u.SEXO = 'F')
    OR (p.CODPROCEDIMENTO = 40316521 AND u.SEXO = 'M')
    OR (p.CODGRUPO = 4 AND pg_temp.h(r.CODUSUARIO, 151) % 3 = 0);

-- Login users and authorisations -----------------------------------------------

INSERT INTO ZENT_APLICACOES (CODAPLICACAO, NOME, EXECUTAVEL, VERSAO) VALUES
    (1, 'RHDESK - RECURSOS HUMANOS', 'RHDESK.EXE', '2'),
    (2, 'MODLAUNCHER', 'MODLAUNCHER.EXE', '1');

CREATE TEMP TABLE demo_users ON COMMIT DROP AS
SELECT * FROM (VALUES
    (1, 900001, 'A', :'dga', 'ADRIANA DEMO ADMINISTRADORA', 8, NULL::integer),
    (2, 900002, 'U', :'dgu', 'ULISSES DEMO UNIDADE', 1, 1),
    (3, 900003, 'C', :'dgc', 'CECÍLIA DEMO CONSULTA', 2, NULL),
    (4, 900004, 'G', :'dgg', 'GUILHERME DEMO GESTOR', 3, NULL),
    (5, 900005, 'D', :'dgd', 'DÉBORA DEMO DEPARTAMENTO', 1, NULL)
) AS d(n, nummatric, perfil, senha, nome, codunidade, parametro);

INSERT INTO ZENT_USUARIOS (CODUSUARIO, CATEGORIA, NUMMATRIC, NOME, SEXO, ESTADOCIVIL, DTNASC, NACIONALIDADE, ESTADONASC,
                           CODCIDADES, CODPAIS, CIDADE, ESTADO, CPF, SENHA, DTSENHA, VIAATUAL, LOGIN, EMAIL)
SELECT :size + d.n, 'S', d.nummatric, d.nome, CASE WHEN d.n IN (1, 3, 5) THEN 'F' ELSE 'M' END, 7,
       TIMESTAMP '1980-01-01' + d.n * INTERVAL '100 days', 1, 'PR', 5600, 56, 'CURITIBA', 'PR',
       pg_temp.cpf(900000000 + d.n), d.senha, LOCALTIMESTAMP(0), 1,
       'demo.' || lower(d.perfil), 'demo.' || lower(d.perfil) || '@varcena.edu.br'
  FROM demo_users d;

INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, CATEGSERVIDOR, CODCARGO, CARGAHORARIA, CLASSE, NIVEL, PADRAO, DTADMISSAO,
                             SITUACAO, CODUNIDADE, CODESCOLARIDADE)
SELECT :size + d.n, 'T', 4, 40, 'D', 'I', '01', TIMESTAMP '2010-03-01', 'A', d.codunidade, 5
  FROM demo_users d;

INSERT INTO ZENT_AUTAPLICACOES (CODAPLICACAO, CODUSUARIO, DTAUTORIZACAO, PARAMETRO, PERFIL)
SELECT 1, :size + d.n, TIMESTAMP '2024-01-02', d.parametro, d.perfil FROM demo_users d;

-- The functional ID card copy each person holds now.
INSERT INTO ACCS_VIASCARTEIRA (CODUSUARIO, CATEGORIA, NUMMATRIC, VIA, TIPOOPER, DTEMISSAO)
SELECT u.CODUSUARIO, 'S', u.NUMMATRIC, u.VIAATUAL, 'I', TIMESTAMP '2015-06-01' + u.VIAATUAL * INTERVAL '400 days'
  FROM ZENT_USUARIOS u WHERE u.VIAATUAL IS NOT NULL;

-- Departments and courses; the department user heads one department.
INSERT INTO VORA_DEPARTAMENTOS (CODDEPARTAMENTO, DESCRICAO, CODUNIDADE, CODCHEFE, CODCOORDENADOR) VALUES
    (1, 'DEPARTAMENTO ACADÊMICO DE INFORMÁTICA', 1, :size + 5, NULL),
    (2, 'DEPARTAMENTO ACADÊMICO DE CONSTRUÇÃO CIVIL', 1, 1, :size + 5),
    (3, 'DEPARTAMENTO ACADÊMICO DE QUÍMICA', 2, 2, NULL);
INSERT INTO VORA_CURSOS (CODCURSO, DESCRICAO, CODDEPARTAMENTO) VALUES
    (11, 'TECNOLOGIA EM ANÁLISE E DESENVOLVIMENTO DE SISTEMAS', 1),
    (12, 'TÉCNICO EM INFORMÁTICA', 1),
    (21, 'TÉCNICO EM EDIFICAÇÕES', 2),
    (31, 'LICENCIATURA EM QUÍMICA', 3);

-- Keys written explicitly: move every identity past them ------------------------

DO $$
DECLARE
    r record;
BEGIN
    FOR r IN SELECT c.relname AS tabela, a.attname AS coluna
               FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid
               JOIN pg_namespace n ON n.oid = c.relnamespace
              WHERE a.attidentity <> '' AND n.nspname = 'public' AND c.relkind = 'r'
    LOOP
        PERFORM ZENT_AJUSTA_SEQUENCIA(r.tabela, r.coluna);
    END LOOP;
END $$;

DO $$
DECLARE
    t record;
BEGIN
    FOR t IN SELECT c.relname FROM pg_trigger g JOIN pg_class c ON c.oid = g.tgrelid
              WHERE g.tgname = 'rh_historico' LOOP
        EXECUTE format('ALTER TABLE %I ENABLE TRIGGER rh_historico', t.relname);
    END LOOP;
END $$;

COMMIT;
-- The tables every servant list joins; autovacuum catches up with the rest.
ANALYZE ZENT_USUARIOS, ZENT_SERVIDORES, RECH_LOTACOES, ZENT_SETORES;

\echo profile A: registration 900001 password :pwa
\echo profile U: registration 900002 password :pwu
\echo profile C: registration 900003 password :pwc
\echo profile G: registration 900004 password :pwg
\echo profile D: registration 900005 password :pwd
