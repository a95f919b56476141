-- The four tables of the academic system's database that the export reads and
-- writes, with the columns it uses, for a PostgreSQL stand-in of that database
-- (tests and demonstrations). Production is the academic product's own SQL Server
-- database; nothing here is applied to it. Types follow that server's: bit flags as
-- smallint, datetime as timestamp(0).

CREATE TABLE PESSOAS (
    COD_PESSOA           integer PRIMARY KEY,
    NOME_PESSOA          varchar(100) NOT NULL,
    SEXO                 varchar(1),
    DT_NASCIMENTO        timestamp(0),
    DT_CADASTRO          timestamp(0),
    POSSUI_FOTO          smallint,
    COD_ORGAO_EXPEDIDOR  integer,
    COD_NATURALIDADE     integer,
    COD_NACIONALIDADE    integer,
    COD_GRAU_INSTRUCAO   integer,
    COD_ESTADO_CIVIL     integer,
    COD_DISTRITO         integer,
    COD_CIDADE           integer,
    ANO_RESERVISTA       integer,
    ZONA_ELE             varchar(10),
    TITULO_ELE           varchar(20),
    SECAO_ELE            varchar(10),
    DATA_TITULO_ELE      timestamp(0),
    ESTADO_TITULO_ELE    varchar(2),
    TIPO_SANGUINEO       varchar(10),
    TEXTO_SEM_ACENTO     varchar(100),
    TEXTO_ENCODED        varchar(100),
    TEL_RESIDENCIAL      varchar(20),
    CELULAR              varchar(20),
    RESERVISTA           varchar(20),
    REGIAO_MILITAR       varchar(10),
    NOME_PAI             varchar(100),
    NOME_MAE             varchar(100),
    IDENTIDADE_NUMERO    varchar(20),
    IDENTIDADE_DATA      timestamp(0),
    ESTADO_IDENTIDADE    varchar(2),
    ENDERECO             varchar(100),
    CEP                  varchar(9),
    BAIRRO               varchar(50),
    EMAIL                varchar(100),
    COMPLEMENTO          varchar(50),
    CPF                  varchar(14)
);

CREATE TABLE PROFESSORES (
    COD_PROFESSOR                    integer PRIMARY KEY,
    COD_PESSOA                       integer NOT NULL REFERENCES PESSOAS (COD_PESSOA),
    ID_FUNCIONARIO                   varchar(20),
    COD_CRACHA                       varchar(20),
    SIT_PROFESSOR                    integer,
    EAD                              smallint,
    TIPO_USUARIO_BIBLIOTECA          integer,
    TIPO_VINCULO                     integer,
    SERIE_CTPS                       varchar(10),
    RAMAL                            varchar(10),
    OBSERVACOES_SITUACAO             varchar(255),
    OBSERVACOES                      text,
    NOME_INSTITUICAO_PROF_CONVIDADO  varchar(100),
    ESPACO_MATERIAL_AULA             integer,
    DT_INICIO_CONTRATO               timestamp(0),
    CTPS                             varchar(20),
    COR                              integer,
    COD_EAD_POLO                     integer,
    COD_BANCO                        integer,
    COD_AGENCIA                      integer,
    COD_INSTITUICAO                  integer,
    COD_DEPARTAMENTO                 integer,
    TIPO_REGIME_TRABALHO             integer,
    TIPO_MODALIDADE_CONTRATACAO      integer,
    TITULARIDADE                     integer,
    PIS_PASEP                        varchar(20),
    NOME_USUAL                       varchar(50),
    DT_TERMINO_CONTRATO              timestamp(0),
    DT_ADMISSAO                      timestamp(0),
    CONTA_CORRENTE                   varchar(20)
);

CREATE TABLE FUNCIONARIOS (
    COD_FUNCIONARIO              integer PRIMARY KEY,
    COD_PESSOA                   integer NOT NULL REFERENCES PESSOAS (COD_PESSOA),
    ID_FUNCIONARIO               varchar(20),
    SIT_FUNCIONARIO              varchar(1),
    TIPO_REGIME_TRABALHO         integer,
    TIPO_MODALIDADE_CONTRATACAO  integer,
    COD_INSTITUICAO              integer,
    CARGO                        varchar(100),
    DT_ADMISSAO                  timestamp(0),
    NOME_USUAL                   varchar(50)
);

CREATE TABLE FW_USUARIOS (
    LOGIN                       varchar(50) PRIMARY KEY,
    SENHA                       varchar(50),
    NOME_USUARIO                varchar(150),
    __ANO_LET_CORRENTE          integer,
    __PERIODO_LET_CORRENTE      integer,
    __COD_INSTITUICAO_CORRENTE  integer,
    __COD_PESSOA                varchar(20),
    TEMPO_LOGOFF                integer,
    DESC_MODULO_DEFAULT         varchar(50),
    DUPLO_CLIQUE_EDITAR         smallint,
    __COD_BIBLIOTECA_CORRENTE   integer,
    OCULTAR_AO_MINIMIZAR        smallint,
    LOGIN_AD                    varchar(150),
    COD_DOMINIO                 integer
);
