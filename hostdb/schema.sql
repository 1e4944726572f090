-- Stand-in for the VELM host accounting database (Firebird 3, SQL dialect 3,
-- default character set WIN1252).
--
-- Only the objects that the TCM-CE module reads or writes are defined here,
-- with the columns it uses plus a few that make the rows meaningful.  The
-- module's own tables (TCMCE_*, RPPS_*, SIM951..SIM959) live in
-- module_tables.sql.
--
-- Conventions
-- - Text columns are VARCHAR; codes that statements compare with quoted
--  literals are text (PODER, ORGAO, UNIDADE, CATEC, PROJATIV, CODLO, ...).
-- - Keys and counters that statements compare with bare numbers are
--  INTEGER/SMALLINT (EMPRESA, FICHA, PKEMP, NUMSUB, IE, ...).
-- - Day columns are DATE, so literals such as '01.03.2015' compare directly.
-- - Money is NUMERIC(15,2), except where the screens read a column as a
--  floating field (DESCON.SALDOINICIAL).
-- - No foreign keys: the host keeps loose references and the module has to
--  cope with orphans (missing category, unregistered council, ...).  Join
--  columns are indexed instead.
-- - Court-code columns (TABUNIDADE.CODTCE, ...) hold digits or NULL; several
--  statements CAST them to INTEGER, so a blank code must be stored as NULL.
--
-- Script syntax: statements end with the current terminator; "SET TERM x ;"
-- lines switch it.  Only "--" line comments are used, so that every
-- statement the loader splits off starts with its own keyword.  No CREATE
-- DATABASE and no COMMIT here: the loader creates the database and commits.

-- ======================================================================
-- Security: the module connects as KRDVELM8 with the role RoleName
-- (stored upper-cased, ROLENAME).  Object grants are at the end.
-- ======================================================================

CREATE ROLE RoleName;

-- ======================================================================
-- ENTITIES AND ADMINISTRATIVE STRUCTURE
-- ======================================================================

-- table: CADCLI
-- The client (municipality) registration: one row.
CREATE TABLE CADCLI (
  CGC            VARCHAR(18) NOT NULL,
  CLNT1          VARCHAR(80),
  MEXER          SMALLINT,              -- exercise year of this database
  CID            VARCHAR(60),           -- city
  UF             VARCHAR(2),
  PRE            VARCHAR(60),           -- mayor
  ENDERE         VARCHAR(80),           -- address
  CEP            VARCHAR(9),
  FONE           VARCHAR(15),
  TCECE_REC      VARCHAR(10),           -- court body + unit that receives revenue
  BLOQBANCO      VARCHAR(1) DEFAULT 'N',-- 'S' while the database is locked for maintenance
  BLOQNOME       VARCHAR(60),
  BLOQMSG        VARCHAR(255),
  CONSTRAINT PK_CADCLI PRIMARY KEY (CGC)
);

-- table: TABEMPRESA
-- Accounting entities (Prefeitura, Câmara, funds, autarchies ...).
CREATE TABLE TABEMPRESA (
  EMPRESA        INTEGER NOT NULL,
  NOME           VARCHAR(80) NOT NULL,
  TIPO           SMALLINT,              -- host kind: 1 Prefeitura, 2 Câmara, 99 not exported, others
  TIPO_TCE       INTEGER,               -- court entity type (0..99)
  ADM            VARCHAR(1),            -- administration: D direct, I indirect
  CODMUNTCE      INTEGER,               -- court municipality code
  CGC            VARCHAR(18),
  ENDERECO       VARCHAR(60),
  BAIRRO         VARCHAR(60),
  CEP            VARCHAR(9),
  FONE           VARCHAR(15),
  FAX            VARCHAR(15),
  EMAIL_EMPRESA  VARCHAR(20),
  PODER          VARCHAR(2) NOT NULL,
  CODIGO_ORG     VARCHAR(2),            -- body of ORGAO_PRESTACAO
  CPF_AUTORID    VARCHAR(18),           -- authorizing officer
  CPF_ORDENA     VARCHAR(18),           -- ordering officer
  NOME_ORDENA    VARCHAR(60),
  CONSTRAINT PK_TABEMPRESA PRIMARY KEY (EMPRESA)
);
CREATE INDEX IDX_TABEMPRESA_TIPO ON TABEMPRESA (TIPO);
CREATE INDEX IDX_TABEMPRESA_CODMUNTCE ON TABEMPRESA (CODMUNTCE);
CREATE INDEX IDX_TABEMPRESA_CODIGO_ORG ON TABEMPRESA (CODIGO_ORG);

-- table: ORGAO_PRESTACAO
-- Bodies that render accounts (one per entity group).
CREATE TABLE ORGAO_PRESTACAO (
  CODIGO_ORG     VARCHAR(2) NOT NULL,
  NOME           VARCHAR(80),
  CNPJ           VARCHAR(18),
  CODMUNTCE      INTEGER,               -- court municipality code
  CONSTRAINT PK_ORGAO_PRESTACAO PRIMARY KEY (CODIGO_ORG)
);

-- table: TABPODER
-- Host "power": stands for the court's body (OR).
CREATE TABLE TABPODER (
  PODER          VARCHAR(2) NOT NULL,
  NOME           VARCHAR(60),
  CODTCE         VARCHAR(20),
  CONSTRAINT PK_TABPODER PRIMARY KEY (PODER)
);

-- table: TABORGAO
-- Host body within a power: stands for the court's budget unit (UO).
CREATE TABLE TABORGAO (
  PODER          VARCHAR(2) NOT NULL,
  ORGAO          VARCHAR(3) NOT NULL,
  NOME           VARCHAR(60),
  CODTCE         VARCHAR(20),
  CONSTRAINT PK_TABORGAO PRIMARY KEY (PODER, ORGAO)
);

-- table: TABUNIDADE
-- Host unit within a body: the managing unit (UG).  CODLO is the host's
-- managing-unit code used throughout the expense tables.
CREATE TABLE TABUNIDADE (
  PODER          VARCHAR(2) NOT NULL,
  ORGAO          VARCHAR(3) NOT NULL,
  UNIDADE        VARCHAR(2) NOT NULL,
  NOME           VARCHAR(60),
  CODLO          VARCHAR(8),
  CODTCE         VARCHAR(20),           -- court managing-unit code (digits or NULL)
  LEI_NUMERO     INTEGER,               -- law that created the unit
  DT_LEI         DATE,
  CONSTRAINT PK_TABUNIDADE PRIMARY KEY (PODER, ORGAO, UNIDADE)
);
CREATE INDEX IDX_TABUNIDADE_CODLO ON TABUNIDADE (CODLO);
CREATE INDEX IDX_TABUNIDADE_CODTCE ON TABUNIDADE (CODTCE);

-- ======================================================================
-- BUDGET: classifications, sources, appropriations
-- ======================================================================

-- table: TABCATEC
-- Economic categories / expense elements (9.9.99.99.99).
CREATE TABLE TABCATEC (
  CATEC          VARCHAR(12) NOT NULL,
  NOME           VARCHAR(60),
  CONSTRAINT PK_TABCATEC PRIMARY KEY (CATEC)
);

-- table: TABPROGRAMA
CREATE TABLE TABPROGRAMA (
  PROGRAMA       VARCHAR(4) NOT NULL,
  NOME           VARCHAR(120),
  CONSTRAINT PK_TABPROGRAMA PRIMARY KEY (PROGRAMA)
);

-- table: TABPROJATIV
-- Projects/activities: kind digit followed by a 3-digit number.
CREATE TABLE TABPROJATIV (
  PROJATIV       VARCHAR(4) NOT NULL,
  NOME           VARCHAR(120),
  INDICADOR      VARCHAR(255),
  CONSTRAINT PK_TABPROJATIV PRIMARY KEY (PROJATIV)
);

-- table: FONGRUPOTIPO
-- Kinds of resource-source group (1 = ordinary resources).
CREATE TABLE FONGRUPOTIPO (
  FONTIPO        INTEGER NOT NULL,
  DESCRICAO      VARCHAR(60),
  CONSTRAINT PK_FONGRUPOTIPO PRIMARY KEY (FONTIPO)
);

-- table: FONGRUPO
-- Resource-source groups with the court's source code (FONGRUPOTCE).
CREATE TABLE FONGRUPO (
  FONGRUPO       VARCHAR(3) NOT NULL,
  FONGRUPOTCE    VARCHAR(3),
  FONGRUPODESC   VARCHAR(70) NOT NULL,
  FONTIPO        INTEGER,
  CONSTRAINT PK_FONGRUPO PRIMARY KEY (FONGRUPO)
);
CREATE INDEX IDX_FONGRUPO_FONTIPO ON FONGRUPO (FONTIPO);

-- table: FONCODIGO
-- Resource-source codes (detail of a group).
CREATE TABLE FONCODIGO (
  FONCODIGO      VARCHAR(10) NOT NULL,
  FONCODIGOTCE   VARCHAR(3),
  DESCRICAO      VARCHAR(70),
  CONSTRAINT PK_FONCODIGO PRIMARY KEY (FONCODIGO)
);

-- table: PARAMORC
-- Budget act parameters; the module reads the first row.
CREATE TABLE PARAMORC (
  LEI            VARCHAR(10),           -- budget act number
  PERCE          NUMERIC(7,2),          -- supplementation percentage
  DTLEI          DATE,
  DTPUBLICACAO   DATE
);

-- table: DESORC
-- Approved budget lines (initial appropriation).
CREATE TABLE DESORC (
  FICHA          INTEGER NOT NULL,
  EMPRESA        INTEGER,
  PODER          VARCHAR(2),
  ORGAO          VARCHAR(3),
  UNIDADE        VARCHAR(2),
  FUNCAO         VARCHAR(2),
  SUBFUNCAO      VARCHAR(3),
  PROGRAMA       VARCHAR(4),
  PROJATIV       VARCHAR(4),
  ACAO           VARCHAR(4),
  ESFERA         SMALLINT,              -- 10/20 social security, else fiscal
  CATEC          VARCHAR(12),
  FONGRUPO       VARCHAR(3),
  FONCODIGO      VARCHAR(10),
  DOTAC          NUMERIC(15,2) DEFAULT 0,
  CONSTRAINT PK_DESORC PRIMARY KEY (FICHA)
);
CREATE INDEX IDX_DESORC_EMPRESA ON DESORC (EMPRESA);
CREATE INDEX IDX_DESORC_UNIDADE ON DESORC (PODER, ORGAO, UNIDADE);
CREATE INDEX IDX_DESORC_CATEC ON DESORC (CATEC);
CREATE INDEX IDX_DESORC_PROJATIV ON DESORC (PROJATIV);

-- table: DESDIS
-- Expense allocations (fichas): budget lines (EXTRA = 'N') and
-- extra-budget expense accounts (EXTRA = 'S', FICHA_EXTRA -> EXTRA.EXTRA).
CREATE TABLE DESDIS (
  FICHA          INTEGER NOT NULL,
  EMPRESA        INTEGER,
  PODER          VARCHAR(2),
  ORGAO          VARCHAR(3),
  UNIDADE        VARCHAR(2),
  CODLO          VARCHAR(8),            -- managing unit
  FUNCAO         VARCHAR(2),
  SUBFUNCAO      VARCHAR(3),
  PROGRAMA       VARCHAR(4),
  PROJATIV       VARCHAR(4),
  ACAO           VARCHAR(4),
  CATEC          VARCHAR(12),
  FONGRUPO       VARCHAR(3),
  FONCODIGO      VARCHAR(10),
  DOTAC          NUMERIC(15,2) DEFAULT 0,
  CREDITO        VARCHAR(2),            -- credit kind ('EX' extraordinary)
  EXTRA          VARCHAR(1) DEFAULT 'N' NOT NULL,
  FICHA_EXTRA    INTEGER,
  BALCO          VARCHAR(20),           -- ledger account
  BALCO_TCE      VARCHAR(20),           -- court account code
  CONSTRAINT PK_DESDIS PRIMARY KEY (FICHA)
);
CREATE INDEX IDX_DESDIS_EMPRESA ON DESDIS (EMPRESA);
CREATE INDEX IDX_DESDIS_UNIDADE ON DESDIS (PODER, ORGAO, UNIDADE);
CREATE INDEX IDX_DESDIS_CODLO ON DESDIS (CODLO);
CREATE INDEX IDX_DESDIS_PROGRAMA ON DESDIS (PROGRAMA);
CREATE INDEX IDX_DESDIS_PROJATIV ON DESDIS (PROJATIV);
CREATE INDEX IDX_DESDIS_CATEC ON DESDIS (CATEC);
CREATE INDEX IDX_DESDIS_FICHA_EXTRA ON DESDIS (FICHA_EXTRA, EMPRESA);
CREATE INDEX IDX_DESDIS_EXTRA ON DESDIS (EXTRA);

-- table: CADDECRETO
-- Decrees that open credits, with the authorising law.
CREATE TABLE CADDECRETO (
  DECRETO        VARCHAR(10) NOT NULL,
  DTDECRETO      DATE,
  LEI            VARCHAR(10),
  DTLEI          DATE,
  CONSTRAINT PK_CADDECRETO PRIMARY KEY (DECRETO)
);

-- table: DESALD
-- Movements of an appropriation's balance.  IE: 1 annulment (source of a
-- credit), 2 supplementary, 3/5 surplus/excess, 4 special, 7 source
-- movement, 8/9 reallocation, transposition, transfer.
CREATE TABLE DESALD (
  ID             INTEGER NOT NULL,
  FICHA          INTEGER,
  DTLAN          DATE,
  DECRETO        VARCHAR(10),
  IE             SMALLINT,
  VALOR          NUMERIC(15,2),         -- signed
  HISTO          VARCHAR(255),
  CONSTRAINT PK_DESALD PRIMARY KEY (ID)
);
CREATE INDEX IDX_DESALD_FICHA ON DESALD (FICHA);
CREATE INDEX IDX_DESALD_DTLAN ON DESALD (DTLAN);
CREATE INDEX IDX_DESALD_DECRETO ON DESALD (DECRETO);

-- ======================================================================
-- BANKS, EXTRA-BUDGET ACCOUNTS AND LEDGER
-- ======================================================================

-- table: VINGRUPO
CREATE TABLE VINGRUPO (
  VINGRUPO       VARCHAR(10) NOT NULL,
  NOME           VARCHAR(60),
  CONSTRAINT PK_VINGRUPO PRIMARY KEY (VINGRUPO)
);

-- table: VINCODIGO
CREATE TABLE VINCODIGO (
  VINGRUPO       VARCHAR(10) NOT NULL,
  VINCODIGO      VARCHAR(10) NOT NULL,
  NOME           VARCHAR(60),
  CONSTRAINT PK_VINCODIGO PRIMARY KEY (VINGRUPO, VINCODIGO)
);

-- table: DESCON
-- Bank (and cash, BANCO '000') accounts with the court body/unit that
-- answers for them (ORGAO_TCE, UNIDADE_TCE).
CREATE TABLE DESCON (
  CONTA          VARCHAR(12) NOT NULL,
  EMPRESA        INTEGER,
  BANCO          VARCHAR(3),
  AGENCIA        VARCHAR(6),
  CONTAC         VARCHAR(15),           -- account number at the bank
  DTLAN          TIMESTAMP,             -- date of the opening entry
  SALDOINICIAL   DOUBLE PRECISION,
  TIPO           VARCHAR(2),            -- account class (ED, SD, PR, ...)
  BALCO          VARCHAR(6),            -- ledger code; '3111...' cash
  RECUR          VARCHAR(16),           -- short description
  VINGRUPO       VARCHAR(10),
  VINCODIGO      VARCHAR(10),
  ORGAO_TCE      VARCHAR(3),
  UNIDADE_TCE    VARCHAR(2),
  CONSTRAINT PK_DESCON PRIMARY KEY (CONTA)
);
CREATE INDEX IDX_DESCON_EMPRESA ON DESCON (EMPRESA);
CREATE INDEX IDX_DESCON_DTLAN ON DESCON (DTLAN);

-- table: EXTRA
-- Extra-budget accounts; EXTRA is the account number (also the number of
-- its allocation rows' FICHA_EXTRA).
CREATE TABLE EXTRA (
  EXTRA          INTEGER NOT NULL,
  EMPRESA        INTEGER,
  BALCO          VARCHAR(6),
  BALCO_TCE      VARCHAR(20),
  DESCRICAO      VARCHAR(80),
  SALDO_INICIAL  NUMERIC(15,2) DEFAULT 0,
  CONSTRAINT PK_EXTRA PRIMARY KEY (EXTRA)
);
CREATE INDEX IDX_EXTRA_EMPRESA ON EXTRA (EMPRESA);
CREATE INDEX IDX_EXTRA_BALCO ON EXTRA (BALCO);

-- table: CONDIA_TCE
-- Daily ledger entries as sent to the court; IE 1..3 with a '2...' account
-- is the opening entry of the balance sheet.
CREATE TABLE CONDIA_TCE (
  NLANC          INTEGER NOT NULL,
  EMPRESA        INTEGER,
  DTLAN          DATE,
  IE             SMALLINT,
  BALCO          VARCHAR(20),
  DC             VARCHAR(1),            -- D debit, C credit
  VALOR          NUMERIC(15,2),
  HISTO          VARCHAR(255),
  CONSTRAINT PK_CONDIA_TCE PRIMARY KEY (NLANC)
);
CREATE INDEX IDX_CONDIA_TCE_IE ON CONDIA_TCE (IE);
CREATE INDEX IDX_CONDIA_TCE_DTLAN ON CONDIA_TCE (DTLAN);

-- table: TRANSFERENCIA
-- Transfers between bank accounts.
CREATE TABLE TRANSFERENCIA (
  NTRANSF        INTEGER NOT NULL,
  DTLAN          DATE,
  CONTAORIGEM    VARCHAR(12),
  CONTADESTINO   VARCHAR(12),
  CHEQN          VARCHAR(30),
  VALOR          NUMERIC(15,2),
  NOME           VARCHAR(255),          -- description
  CONSTRAINT PK_TRANSFERENCIA PRIMARY KEY (NTRANSF)
);
CREATE INDEX IDX_TRANSFERENCIA_DTLAN ON TRANSFERENCIA (DTLAN);
CREATE INDEX IDX_TRANSFERENCIA_ORIGEM ON TRANSFERENCIA (CONTAORIGEM);

-- table: TRANSFENTIDADE
-- Transfers between entities (e.g. the Câmara's monthly quota).
CREATE TABLE TRANSFENTIDADE (
  TRANSFENTIDADE INTEGER NOT NULL,
  DTLAN          DATE,
  CONTAORIGEM    VARCHAR(12),
  CONTADESTINO   VARCHAR(12),
  CHEQUE         VARCHAR(30),
  VALOR          NUMERIC(15,2),
  HISTO          VARCHAR(255),
  CONSTRAINT PK_TRANSFENTIDADE PRIMARY KEY (TRANSFENTIDADE)
);
CREATE INDEX IDX_TRANSFENTIDADE_DTLAN ON TRANSFENTIDADE (DTLAN);
CREATE INDEX IDX_TRANSFENTIDADE_ORIGEM ON TRANSFENTIDADE (CONTAORIGEM);

-- ======================================================================
-- CREDITORS (suppliers, payers)
-- ======================================================================

-- table: DESFOR
CREATE TABLE DESFOR (
  CODIF          INTEGER NOT NULL,
  NOME           VARCHAR(50),
  CODTIP         VARCHAR(2),            -- '02' individual, other codes companies
  TIPO_EMPRESA   VARCHAR(2),            -- court company type (digits)
  INSMF          VARCHAR(18),           -- CPF or CNPJ
  INEST          VARCHAR(20),           -- state registration
  ENDER          VARCHAR(120),
  TELEF          VARCHAR(15),
  CEP            VARCHAR(9),
  CEPCI          VARCHAR(30),           -- city
  UF             VARCHAR(2),
  CONSTRAINT PK_DESFOR PRIMARY KEY (CODIF)
);
CREATE INDEX IDX_DESFOR_INSMF ON DESFOR (INSMF);
CREATE INDEX IDX_DESFOR_NOME ON DESFOR (NOME);

-- ======================================================================
-- REVENUE
-- ======================================================================

-- table: RECTAB
-- Revenue codes (nature of revenue), stored as digits.
CREATE TABLE RECTAB (
  CODRE          VARCHAR(13) NOT NULL,
  NOMRE          VARCHAR(150),
  CONSTRAINT PK_RECTAB PRIMARY KEY (CODRE)
);

-- table: RECORC
-- Revenue estimates of the budget.
CREATE TABLE RECORC (
  FICHA          INTEGER NOT NULL,
  EMPRESA        INTEGER,
  CODRE          VARCHAR(13),
  FONGRUPO       VARCHAR(3),
  FONCODIGO      VARCHAR(10),
  TOTOR          NUMERIC(15,2) DEFAULT 0,
  CONSTRAINT PK_RECORC PRIMARY KEY (FICHA)
);
CREATE INDEX IDX_RECORC_EMPRESA ON RECORC (EMPRESA);
CREATE INDEX IDX_RECORC_CODRE ON RECORC (CODRE);

-- table: RECDIS
-- Revenue allocations (fichas): budget revenue (EXTRA = 'N') and
-- extra-budget revenue accounts (EXTRA = 'S').  TOTOR is the estimate.
CREATE TABLE RECDIS (
  FICHA          INTEGER NOT NULL,
  EMPRESA        INTEGER,
  CODRE          VARCHAR(13),
  FONGRUPO       VARCHAR(3),
  FONCODIGO      VARCHAR(10),
  EXTRA          VARCHAR(1) DEFAULT 'N' NOT NULL,
  FICHA_EXTRA    INTEGER,
  BALCO          VARCHAR(20),
  BALCO_TCE      VARCHAR(20),
  TOTOR          NUMERIC(15,2) DEFAULT 0,
  CONSTRAINT PK_RECDIS PRIMARY KEY (FICHA)
);
CREATE INDEX IDX_RECDIS_EMPRESA ON RECDIS (EMPRESA);
CREATE INDEX IDX_RECDIS_CODRE ON RECDIS (CODRE);
CREATE INDEX IDX_RECDIS_FICHA_EXTRA ON RECDIS (FICHA_EXTRA, EMPRESA);

-- table: RECEIT
-- Revenue entries (receipts); a negative VAREC cancels a receipt.
CREATE TABLE RECEIT (
  PKREC          INTEGER NOT NULL,
  NLANC          INTEGER,               -- entry number
  FICHA          INTEGER,               -- RECDIS.FICHA
  CONTA          VARCHAR(12),           -- DESCON.CONTA receiving the money
  CODIF          INTEGER,               -- payer
  PKEMP          INTEGER,               -- commitment of a withholding
  DTLAN          DATE,
  DTREC          DATE,
  HISTO          VARCHAR(255),
  CHEQUE         VARCHAR(20),
  VAREC          NUMERIC(15,2),
  CONSTRAINT PK_RECEIT PRIMARY KEY (PKREC)
);
CREATE INDEX IDX_RECEIT_FICHA ON RECEIT (FICHA);
CREATE INDEX IDX_RECEIT_DTLAN ON RECEIT (DTLAN);
CREATE INDEX IDX_RECEIT_CONTA ON RECEIT (CONTA);
CREATE INDEX IDX_RECEIT_CODIF ON RECEIT (CODIF);
CREATE INDEX IDX_RECEIT_PKEMP ON RECEIT (PKEMP);

-- ======================================================================
-- EXPENDITURE: commitments, liquidations, payments, invoices
-- ======================================================================

-- table: DESPES
-- Commitments (empenhos).  VADEM < 0 is a cancellation whose PKEMPA is the
-- cancelled commitment.
CREATE TABLE DESPES (
  PKEMP          INTEGER NOT NULL,
  NEMPG          INTEGER,               -- commitment number
  FICHA          INTEGER,               -- DESDIS.FICHA
  CODIF          INTEGER,               -- creditor
  CATEC          VARCHAR(12),
  ELEMENTO       VARCHAR(2),            -- expense element ('14' daily allowances)
  CATEGORIA      VARCHAR(1),
  GRUPO          VARCHAR(1),
  DATAE          DATE,
  DTPAG          DATE,
  TPEM           VARCHAR(2),            -- OR ordinary, GL global, ES estimate
  PRODU          VARCHAR(512),          -- description
  VADEM          NUMERIC(15,2),
  SATUA          NUMERIC(15,2),         -- appropriation balance after it
  PKEMPA         INTEGER,
  CONTRATO       VARCHAR(15),
  NUMLIC         VARCHAR(15),
  LICIT          VARCHAR(30),           -- procurement kind text (Dispensa, Inexigível, ...)
  CODOBRA        INTEGER,
  ANO_RESTO      INTEGER,               -- year of origin of a carried-over commitment
  TRANSFENTIDADE INTEGER,
  TCMCE_TIPOFOLHA VARCHAR(2),           -- payroll kind of the commitment
  CONSTRAINT PK_DESPES PRIMARY KEY (PKEMP)
);
CREATE INDEX IDX_DESPES_FICHA ON DESPES (FICHA);
CREATE INDEX IDX_DESPES_CODIF ON DESPES (CODIF);
CREATE INDEX IDX_DESPES_DATAE ON DESPES (DATAE);
CREATE INDEX IDX_DESPES_NEMPG ON DESPES (NEMPG);
CREATE INDEX IDX_DESPES_PKEMPA ON DESPES (PKEMPA);
CREATE INDEX IDX_DESPES_CONTRATO ON DESPES (CONTRATO);
CREATE INDEX IDX_DESPES_NUMLIC ON DESPES (NUMLIC);
CREATE INDEX IDX_DESPES_CODOBRA ON DESPES (CODOBRA);
CREATE INDEX IDX_DESPES_TRANSFENTIDADE ON DESPES (TRANSFENTIDADE);

-- table: DESLIQ
-- Liquidations of a commitment, numbered by NUMSUB within it.  A reversal
-- has VADEM < 0 and NUMSUBA pointing at the liquidation it reverses.
CREATE TABLE DESLIQ (
  PKEMP          INTEGER NOT NULL,
  NUMSUB         INTEGER NOT NULL,
  NUMSUBA        INTEGER,
  NUMLIQ         INTEGER,               -- liquidation document number
  DATAE          DATE,
  VADEM          NUMERIC(15,2),
  TCMCE_TIPOFOLHA VARCHAR(2),           -- payroll kind (AN, AC, ...) of a payroll liquidation
  HISTO          VARCHAR(255),
  CONSTRAINT PK_DESLIQ PRIMARY KEY (PKEMP, NUMSUB)
);
CREATE INDEX IDX_DESLIQ_DATAE ON DESLIQ (DATAE);
CREATE INDEX IDX_DESLIQ_NUMSUBA ON DESLIQ (PKEMP, NUMSUBA);

-- table: DESLIQ_ITEM
-- Items of the goods/services of a liquidation (invoice items).
CREATE TABLE DESLIQ_ITEM (
  PKEMP          INTEGER NOT NULL,
  NUMSUB         INTEGER NOT NULL,
  ITEM           INTEGER NOT NULL,
  DESCR          VARCHAR(512),
  UND            VARCHAR(10),
  QTD            NUMERIC(15,3),
  CADPRO         VARCHAR(15),           -- product code
  VLUNIT         NUMERIC(15,4),
  VLTOTAL        NUMERIC(15,2),
  CONSTRAINT PK_DESLIQ_ITEM PRIMARY KEY (PKEMP, NUMSUB, ITEM)
);

-- table: DESSUB
-- Sub-commitments: the payment orders of a commitment, numbered by NUMSUB;
-- NUMLIQ is the liquidation (DESLIQ.NUMSUB) being paid.  DTPAG is set when
-- paid; VADEM < 0 reverses a payment.
CREATE TABLE DESSUB (
  PKEMP          INTEGER NOT NULL,
  NUMSUB         INTEGER NOT NULL,
  NUMLIQ         INTEGER,
  DTLAN          DATE,
  DTPAG          DATE,
  VADEM          NUMERIC(15,2),
  HISTO          VARCHAR(255),
  CONSTRAINT PK_DESSUB PRIMARY KEY (PKEMP, NUMSUB)
);
CREATE INDEX IDX_DESSUB_DTPAG ON DESSUB (DTPAG);
CREATE INDEX IDX_DESSUB_NUMLIQ ON DESSUB (PKEMP, NUMLIQ);

-- table: SUBORD
-- Payment orders issued for a sub-commitment, with their sequence number.
CREATE TABLE SUBORD (
  PKEMP          INTEGER NOT NULL,
  NUMSUB         INTEGER NOT NULL,
  ORDPGSEQ       INTEGER,
  DTLAN          DATE,
  VALOR          NUMERIC(15,2),
  CONSTRAINT PK_SUBORD PRIMARY KEY (PKEMP, NUMSUB)
);
CREATE INDEX IDX_SUBORD_ORDPGSEQ ON SUBORD (ORDPGSEQ);

-- table: RATEIO_PAGAMENTO
-- Apportionment of a payment among bank accounts and cheques; a line whose
-- CHEQN reads DESCONTO is a discount.
CREATE TABLE RATEIO_PAGAMENTO (
  ID             INTEGER NOT NULL,
  PKEMP          INTEGER,
  NUMSUB         INTEGER,
  DTLAN          DATE,
  CONTA          VARCHAR(12),
  CHEQN          VARCHAR(30),
  VALOR          NUMERIC(15,2),
  CONSTRAINT PK_RATEIO_PAGAMENTO PRIMARY KEY (ID)
);
CREATE INDEX IDX_RATEIO_PAGAMENTO_SUB ON RATEIO_PAGAMENTO (PKEMP, NUMSUB);
CREATE INDEX IDX_RATEIO_PAGAMENTO_DTLAN ON RATEIO_PAGAMENTO (DTLAN);
CREATE INDEX IDX_RATEIO_PAGAMENTO_CONTA ON RATEIO_PAGAMENTO (CONTA);

-- table: DESCSUB
-- Deductions withheld from a payment, credited to a revenue allocation.
CREATE TABLE DESCSUB (
  PKEMP          INTEGER NOT NULL,
  NUMSUB         INTEGER NOT NULL,
  FICHA          INTEGER NOT NULL,      -- RECDIS.FICHA credited
  VALOR          NUMERIC(15,2),
  CONSTRAINT PK_DESCSUB PRIMARY KEY (PKEMP, NUMSUB, FICHA)
);
CREATE INDEX IDX_DESCSUB_FICHA ON DESCSUB (FICHA);

-- table: NOTA
-- Invoices attached to a liquidation (NUMSUB).
CREATE TABLE NOTA (
  PKEMP          INTEGER NOT NULL,
  NUMSUB         INTEGER NOT NULL,
  NOTA           VARCHAR(12) NOT NULL,  -- invoice number
  DTLAN          DATE,
  CONTROLE       VARCHAR(5),            -- document kind letter (S, M, A, P, X, V)
  MODELO_NF      VARCHAR(30),           -- 'NF-e (ICMS)' for electronic invoices
  CHAVE_NOTA     VARCHAR(60),
  NFE_AUTORIZACAO VARCHAR(30),
  SERIE_SELO     VARCHAR(10),
  NUMERO_SELO    VARCHAR(20),
  VALOR          NUMERIC(15,2),
  VLR_BRUTO      NUMERIC(15,2),
  VLR_DESCONTO   NUMERIC(15,2),
  ISS_DESTACADO  NUMERIC(15,2),
  CONSTRAINT PK_NOTA PRIMARY KEY (PKEMP, NUMSUB, NOTA)
);
CREATE INDEX IDX_NOTA_DTLAN ON NOTA (DTLAN);

-- ======================================================================
-- PROCUREMENT AND CONTRACTS
-- ======================================================================

-- table: CADLIC
-- Procurement processes.
CREATE TABLE CADLIC (
  NUMLIC         VARCHAR(15) NOT NULL,
  NUMPRO         VARCHAR(15),           -- administrative process number
  MODLIC         VARCHAR(4),            -- CCO2, TOM3, CON4, PP01, PE01 ...
  DISCR7         VARCHAR(30),           -- judgement criterion
  DISCR          VARCHAR(512),          -- object
  VALOR          NUMERIC(15,2),
  DATAE          DATE,
  DTENV          DATE,
  DTHOM          DATE,
  DTADJ          DATE,
  HORABE         TIME,
  TIPOPUBL       VARCHAR(40),
  NOMPUBL        VARCHAR(150),
  NROPUBL        VARCHAR(20),
  DTPUB          DATE,
  CONSTRAINT PK_CADLIC PRIMARY KEY (NUMLIC)
);
CREATE INDEX IDX_CADLIC_DTHOM ON CADLIC (DTHOM);
CREATE INDEX IDX_CADLIC_DATAE ON CADLIC (DATAE);

-- table: COMISSAO
-- Procurement commissions.
CREATE TABLE COMISSAO (
  CODCOMISS      INTEGER NOT NULL,
  DATA           DATE,
  PORTARIA       VARCHAR(15),
  TIPO           VARCHAR(1),            -- P permanent, E special
  DT_INI_PI      DATE,
  DT_FIM_PI      DATE,
  CONSTRAINT PK_COMISSAO PRIMARY KEY (CODCOMISS)
);

-- table: MEMBROS
CREATE TABLE MEMBROS (
  CODCOMISS      INTEGER NOT NULL,
  CPF            VARCHAR(14) NOT NULL,
  NOME           VARCHAR(60),
  ENDERECO       VARCHAR(255),
  TELEFONE       VARCHAR(15),
  CARGO          VARCHAR(40),           -- role as free text
  CONSTRAINT PK_MEMBROS PRIMARY KEY (CODCOMISS, CPF)
);

-- table: LICITCOMISS
-- Which commission judged a process.
CREATE TABLE LICITCOMISS (
  NUMLIC         VARCHAR(15) NOT NULL,
  CODCOMISS      INTEGER NOT NULL,
  CONSTRAINT PK_LICITCOMISS PRIMARY KEY (NUMLIC, CODCOMISS)
);
CREATE INDEX IDX_LICITCOMISS_CODCOMISS ON LICITCOMISS (CODCOMISS);

-- table: PROLIC
-- Bidders of a process.
CREATE TABLE PROLIC (
  NUMLIC         VARCHAR(15) NOT NULL,
  CODIF          INTEGER NOT NULL,
  NOME           VARCHAR(60),
  CONSTRAINT PK_PROLIC PRIMARY KEY (NUMLIC, CODIF)
);
CREATE INDEX IDX_PROLIC_CODIF ON PROLIC (CODIF);

-- table: CADEST
-- Catalogue of goods and services.
CREATE TABLE CADEST (
  CADPRO         VARCHAR(15) NOT NULL,
  DISC1          VARCHAR(255),
  UNID1          VARCHAR(10),
  CONSTRAINT PK_CADEST PRIMARY KEY (CADPRO)
);

-- table: CADPRO
-- Items quoted in a process by each bidder; SUBEM = 1 marks the items won.
CREATE TABLE CADPRO (
  NUMLIC         VARCHAR(15) NOT NULL,
  CODIF          INTEGER NOT NULL,
  ITEM           INTEGER NOT NULL,
  CADPRO         VARCHAR(15),
  QUAN1          NUMERIC(15,3),
  VAUN1          NUMERIC(15,4),
  VATO1          NUMERIC(15,2),
  SUBEM          SMALLINT DEFAULT 0,
  FICHA          INTEGER,               -- DESDIS.FICHA charged
  CONSTRAINT PK_CADPRO PRIMARY KEY (NUMLIC, CODIF, ITEM)
);
CREATE INDEX IDX_CADPRO_CADPRO ON CADPRO (CADPRO);
CREATE INDEX IDX_CADPRO_CODIF ON CADPRO (CODIF);
CREATE INDEX IDX_CADPRO_FICHA ON CADPRO (FICHA);

-- table: CADOBRA
-- Host register of public works, referred to by contracts and commitments.
CREATE TABLE CADOBRA (
  SEQUENCIAL     INTEGER NOT NULL,
  DESCRICAO      VARCHAR(255),
  DATAINI        DATE,
  DATACON        DATE,
  CONSTRAINT PK_CADOBRA PRIMARY KEY (SEQUENCIAL)
);

-- table: CONTRATOS
CREATE TABLE CONTRATOS (
  CODIGO         VARCHAR(15) NOT NULL,  -- contract number
  EMPRESA        INTEGER,
  CODIF          INTEGER,
  NUMLIC         VARCHAR(15),
  DTASSI         DATE,
  DTPUBL         DATE,
  TIPOCO         VARCHAR(2),            -- 'O1' works/engineering, others
  VIGENI         DATE,
  VIGENF         DATE,
  OBJETO         VARCHAR(255),
  VALCON         NUMERIC(15,2),
  NUMOBRA        INTEGER,               -- CADOBRA.SEQUENCIAL
  CONSTRAINT PK_CONTRATOS PRIMARY KEY (CODIGO)
);
CREATE INDEX IDX_CONTRATOS_DTPUBL ON CONTRATOS (DTPUBL);
CREATE INDEX IDX_CONTRATOS_EMPRESA ON CONTRATOS (EMPRESA);
CREATE INDEX IDX_CONTRATOS_CODIF ON CONTRATOS (CODIF);

-- ======================================================================
-- ASSETS (patrimônio)
-- ======================================================================

-- table: CADRUA
CREATE TABLE CADRUA (
  CODIGO         INTEGER NOT NULL,
  DESCRICAO      VARCHAR(100),
  CONSTRAINT PK_CADRUA PRIMARY KEY (CODIGO)
);

-- table: CADBAIRRO
CREATE TABLE CADBAIRRO (
  CODIGO         INTEGER NOT NULL,
  DESCRICAO      VARCHAR(100),
  CONSTRAINT PK_CADBAIRRO PRIMARY KEY (CODIGO)
);

-- table: PT_CADPATD
-- Asset destinations: the power, body and unit that hold the asset.
CREATE TABLE PT_CADPATD (
  CODIGO_DES     INTEGER NOT NULL,
  NOME_DES       VARCHAR(60),
  PODER_DES      VARCHAR(2),
  ORGAO_DES      VARCHAR(3),
  UNIDADE_DES    VARCHAR(2),
  CONSTRAINT PK_PT_CADPATD PRIMARY KEY (CODIGO_DES)
);

-- table: PT_CADPATS
-- Sectors, each within a destination.
CREATE TABLE PT_CADPATS (
  CODIGO_SET     INTEGER NOT NULL,
  NOME_SET       VARCHAR(60),
  CODIGO_DES_SET INTEGER,
  CONSTRAINT PK_PT_CADPATS PRIMARY KEY (CODIGO_SET)
);
CREATE INDEX IDX_PT_CADPATS_DES ON PT_CADPATS (CODIGO_DES_SET);

-- table: PT_CADPAT
-- Assets.
CREATE TABLE PT_CADPAT (
  CODIGO_PAT         INTEGER NOT NULL,
  DISCR_PAT          VARCHAR(512),
  CODIGO_TIP_PAT     SMALLINT,          -- asset type (court code)
  VALRES_PAT         NUMERIC(15,2),     -- residual value
  PERCENQTD_PAT      INTEGER,           -- useful life
  DTLAN_PAT          DATE,              -- entry date
  CODIGO_SET_ATU_PAT INTEGER,           -- current sector
  EMPRESA_PAT        INTEGER,
  NEMPG_PAT          VARCHAR(12),       -- commitment that bought it
  CODIGO_RUA_PAT     INTEGER,
  NUMERO_RUA_PAT     VARCHAR(10),
  CODIGO_BAIRRO_PAT  INTEGER,
  CIDADE_PAT         VARCHAR(60),
  UF_PAT             VARCHAR(2),
  LATITUDE_PAT       VARCHAR(15),
  LONGITUDE_PAT      VARCHAR(15),
  NREGIS_PAT         VARCHAR(20),       -- property registration
  CODIGO_CAR_PAT     INTEGER,           -- registry office (DESFOR.CODIF)
  AREATOT_PAT        NUMERIC(15,2),
  CONSTRAINT PK_PT_CADPAT PRIMARY KEY (CODIGO_PAT)
);
CREATE INDEX IDX_PT_CADPAT_SETOR ON PT_CADPAT (CODIGO_SET_ATU_PAT);
CREATE INDEX IDX_PT_CADPAT_EMPRESA ON PT_CADPAT (EMPRESA_PAT);

-- table: PT_MOVBEM
-- Asset movements: A incorporation, R revaluation (or depreciation when
-- DEPRECIACAO_MOV = 'S'), B write-off.
CREATE TABLE PT_MOVBEM (
  CODIGO_MOV      INTEGER NOT NULL,
  CODIGO_PAT_MOV  INTEGER,
  DATA_MOV        DATE,
  TIPO_MOV        VARCHAR(1),
  VALOR_MOV       NUMERIC(15,2),
  HISTORICO_MOV   VARCHAR(255),
  DEPRECIACAO_MOV VARCHAR(1),
  CONSTRAINT PK_PT_MOVBEM PRIMARY KEY (CODIGO_MOV)
);
CREATE INDEX IDX_PT_MOVBEM_PAT ON PT_MOVBEM (CODIGO_PAT_MOV);
CREATE INDEX IDX_PT_MOVBEM_DATA ON PT_MOVBEM (DATA_MOV);

-- ======================================================================
-- VIEWS
-- ======================================================================

-- view: VIEWLIQ
-- Liquidations (and their reversals, VADEM < 0).
CREATE VIEW VIEWLIQ (PKEMP, NUMSUB, NUMSUBA, NUMLIQ, DATAE, VADEM,
                     TCMCE_TIPOFOLHA, HISTO) AS
  SELECT L.PKEMP, L.NUMSUB, L.NUMSUBA, L.NUMLIQ, L.DATAE, L.VADEM,
         L.TCMCE_TIPOFOLHA, L.HISTO
  FROM DESLIQ L;

-- view: VIEWLIQ_ITEM
-- Items of the liquidations of a commitment.
CREATE VIEW VIEWLIQ_ITEM (PKEMP, NUMSUB, ITEM, DESCR, UND, QTD, CADPRO,
                          VLUNIT, VLTOTAL) AS
  SELECT I.PKEMP, I.NUMSUB, I.ITEM, I.DESCR, I.UND, I.QTD, I.CADPRO,
         I.VLUNIT, I.VLTOTAL
  FROM DESLIQ_ITEM I;

-- view: VIEWVAPAG
-- Payments: the paid sub-commitments with the allocation (FICHA) of their
-- commitment.  VAPAG < 0 is a payment reversal.
CREATE VIEW VIEWVAPAG (FICHA, PKEMP, NUMSUB, NUMLIQ, DTPAG, VAPAG) AS
  SELECT D.FICHA, S.PKEMP, S.NUMSUB, S.NUMLIQ, S.DTPAG, S.VADEM
  FROM DESSUB S
  INNER JOIN DESPES D ON D.PKEMP = S.PKEMP
  WHERE S.DTPAG IS NOT NULL;

-- ======================================================================
-- SELECTABLE PROCEDURES
-- ======================================================================

SET TERM ^ ;

-- procedure: RECEITA_NIVEL
-- One row per revenue allocation (RECDIS): its revenue code cut at the
-- levels of the revenue nature (N1 category, N2 origin, N3 species,
-- N4 heading, N5 sub-heading, N6 full detail), the initial estimate and
-- the receipts of the period [DTINI, DTFIM] (MES) and up to DTFIM (ATUAL).
-- A level is NULL when the code does not reach it, so the deepest
-- non-null level is always the allocation's own code.
CREATE PROCEDURE RECEITA_NIVEL (
  DTINI DATE,
  DTFIM DATE)
RETURNS (
  FICHA          INTEGER,
  EMPRESA        INTEGER,
  CODRE          VARCHAR(13),
  N1             VARCHAR(13),
  N2             VARCHAR(13),
  N3             VARCHAR(13),
  N4             VARCHAR(13),
  N5             VARCHAR(13),
  N6             VARCHAR(13),
  ORCADA_INICIAL NUMERIC(15,2),
  MES            NUMERIC(15,2),
  ATUAL          NUMERIC(15,2))
AS
  DECLARE VARIABLE DIG   VARCHAR(13);
  DECLARE VARIABLE C     CHAR(1);
  DECLARE VARIABLE I     INTEGER;
  DECLARE VARIABLE LEN   INTEGER;
  DECLARE VARIABLE LVL   INTEGER;
  DECLARE VARIABLE CUT   INTEGER;
  DECLARE VARIABLE PREV  INTEGER;
  DECLARE VARIABLE K     INTEGER;
  DECLARE VARIABLE NK    VARCHAR(13);
BEGIN
  FOR SELECT R.FICHA, R.EMPRESA, R.CODRE, COALESCE(R.TOTOR, 0)
      FROM RECDIS R
      INTO :FICHA, :EMPRESA, :CODRE, :ORCADA_INICIAL
  DO
  BEGIN
    N1 = NULL; N2 = NULL; N3 = NULL; N4 = NULL; N5 = NULL; N6 = NULL;

    -- digits of the code
    DIG = '';
    I = 1;
    LEN = CHAR_LENGTH(COALESCE(CODRE, ''));
    WHILE (I <= LEN) DO
    BEGIN
      C = SUBSTRING(CODRE FROM I FOR 1);
      IF (C BETWEEN '0' AND '9') THEN DIG = DIG || C;
      I = I + 1;
    END
    LEN = CHAR_LENGTH(DIG);

    -- levels end after 1, 2, 3, 4, 6 digits and at the end of the code;
--     a level exists when its own digits are not all zeros (level 1 and
--     the origin level always exist for a non-empty code)
    PREV = 0;
    K = 1;
    WHILE (K <= 6 AND LEN > 0) DO
    BEGIN
      CUT = CASE K WHEN 1 THEN 1 WHEN 2 THEN 2 WHEN 3 THEN 3 WHEN 4 THEN 4
                   WHEN 5 THEN 6 ELSE LEN END;
      IF (CUT > LEN) THEN CUT = LEN;
      IF (CUT > PREV) THEN
      BEGIN
        LVL = 0;
        IF (K <= 2) THEN LVL = 1;
        ELSE IF (TRIM(LEADING '0' FROM SUBSTRING(DIG FROM PREV + 1 FOR CUT - PREV)) <> '') THEN LVL = 1;
        IF (LVL = 1) THEN
        BEGIN
          IF (CUT = LEN) THEN
            NK = CODRE;
          ELSE
            NK = RPAD(SUBSTRING(DIG FROM 1 FOR CUT), LEN, '0');
          IF (K = 1) THEN N1 = NK;
          ELSE IF (K = 2) THEN N2 = NK;
          ELSE IF (K = 3) THEN N3 = NK;
          ELSE IF (K = 4) THEN N4 = NK;
          ELSE IF (K = 5) THEN N5 = NK;
          ELSE N6 = NK;
        END
        PREV = CUT;
      END
      K = K + 1;
    END

    -- the deepest existing level carries the allocation's own code
    IF (N6 IS NOT NULL) THEN N6 = CODRE;
    ELSE IF (N5 IS NOT NULL) THEN N5 = CODRE;
    ELSE IF (N4 IS NOT NULL) THEN N4 = CODRE;
    ELSE IF (N3 IS NOT NULL) THEN N3 = CODRE;
    ELSE IF (N2 IS NOT NULL) THEN N2 = CODRE;
    ELSE IF (N1 IS NOT NULL) THEN N1 = CODRE;

    SELECT COALESCE(SUM(A.VAREC), 0) FROM RECEIT A
      WHERE A.FICHA = :FICHA AND A.DTLAN >= :DTINI AND A.DTLAN <= :DTFIM
      INTO :MES;
    SELECT COALESCE(SUM(A.VAREC), 0) FROM RECEIT A
      WHERE A.FICHA = :FICHA AND A.DTLAN + 0 <= :DTFIM
      INTO :ATUAL;
    SUSPEND;
  END
END^

-- procedure: SITUACAO
-- Position of every commitment dated up to DTFIM: value committed, its
-- cancellations, liquidations and payments to that date, and what is
-- still to be liquidated and to be paid.  The dates of the inner sums are
-- compared as expressions ("+ 0") so that each sum walks only the
-- commitment's own rows by its key index; letting the engine also AND in the
-- date index rebuilds a bitmap of every row up to DTFIM for each commitment.
CREATE PROCEDURE SITUACAO (
  DTFIM DATE)
RETURNS (
  PKEMP      INTEGER,
  FICHA      INTEGER,
  EMPENHADO  NUMERIC(15,2),
  ANULADO    NUMERIC(15,2),
  LIQUIDADO  NUMERIC(15,2),
  PAGO       NUMERIC(15,2),
  ALIQUIDAR  NUMERIC(15,2),
  APAGAR     NUMERIC(15,2))
AS
BEGIN
  FOR SELECT E.PKEMP, E.FICHA, COALESCE(E.VADEM, 0)
      FROM DESPES E
      WHERE E.DATAE <= :DTFIM
      INTO :PKEMP, :FICHA, :EMPENHADO
  DO
  BEGIN
    SELECT COALESCE(SUM(A.VADEM), 0) * -1 FROM DESPES A
      WHERE A.PKEMPA = :PKEMP AND A.VADEM < 0 AND A.DATAE + 0 <= :DTFIM
      INTO :ANULADO;
    SELECT COALESCE(SUM(L.VADEM), 0) FROM DESLIQ L
      WHERE L.PKEMP = :PKEMP AND L.DATAE + 0 <= :DTFIM
      INTO :LIQUIDADO;
    SELECT COALESCE(SUM(S.VADEM), 0) FROM DESSUB S
      WHERE S.PKEMP = :PKEMP AND S.DTPAG IS NOT NULL AND S.DTPAG + 0 <= :DTFIM
      INTO :PAGO;
    ALIQUIDAR = EMPENHADO - ANULADO - LIQUIDADO;
    APAGAR = EMPENHADO - ANULADO - PAGO;
    SUSPEND;
  END
END^

-- procedure: VIEWVAPAG_ORDPG
-- Payments of the period [DTINI, DTFIM] with the sequence of their payment
-- order.  A payment without a registered order gets the next number after
-- the highest registered sequence, in payment order.
CREATE PROCEDURE VIEWVAPAG_ORDPG (
  DTINI DATE,
  DTFIM DATE)
RETURNS (
  FICHA     INTEGER,
  PKEMP     INTEGER,
  NUMSUB    INTEGER,
  NUMLIQ    INTEGER,
  DTPAG     DATE,
  VAPAG     NUMERIC(15,2),
  ORDPGSEQ  INTEGER)
AS
  DECLARE VARIABLE NEXTSEQ INTEGER;
BEGIN
  SELECT COALESCE(MAX(O.ORDPGSEQ), 0) FROM SUBORD O INTO :NEXTSEQ;
  FOR SELECT P.FICHA, P.PKEMP, P.NUMSUB, P.NUMLIQ, P.DTPAG, P.VAPAG, O.ORDPGSEQ
      FROM VIEWVAPAG P
      LEFT JOIN SUBORD O ON O.PKEMP = P.PKEMP AND O.NUMSUB = P.NUMSUB
      WHERE P.DTPAG >= :DTINI AND P.DTPAG <= :DTFIM
      ORDER BY P.DTPAG, P.PKEMP, P.NUMSUB
      INTO :FICHA, :PKEMP, :NUMSUB, :NUMLIQ, :DTPAG, :VAPAG, :ORDPGSEQ
  DO
  BEGIN
    IF (ORDPGSEQ IS NULL) THEN
    BEGIN
      NEXTSEQ = NEXTSEQ + 1;
      ORDPGSEQ = NEXTSEQ;
    END
    SUSPEND;
  END
END^

SET TERM ; ^

-- ======================================================================
-- GRANTS
-- The procedures read their tables with their own rights; the module's
-- user and role get full access to every object (the registers write
-- court codes into TABEMPRESA, TABPODER, TABORGAO, TABUNIDADE, DESCON,
-- CADCLI, EXTRA and FONGRUPO) and may create its own tables.
-- ======================================================================

GRANT SELECT ON RECDIS TO PROCEDURE RECEITA_NIVEL;
GRANT SELECT ON RECEIT TO PROCEDURE RECEITA_NIVEL;
GRANT SELECT ON DESPES TO PROCEDURE SITUACAO;
GRANT SELECT ON DESLIQ TO PROCEDURE SITUACAO;
GRANT SELECT ON DESSUB TO PROCEDURE SITUACAO;
GRANT SELECT ON VIEWVAPAG TO PROCEDURE VIEWVAPAG_ORDPG;
GRANT SELECT ON SUBORD TO PROCEDURE VIEWVAPAG_ORDPG;

GRANT RoleName TO KRDVELM8;
GRANT CREATE TABLE TO KRDVELM8;
GRANT CREATE SEQUENCE TO KRDVELM8;
GRANT CREATE TABLE TO ROLE RoleName;
GRANT CREATE SEQUENCE TO ROLE RoleName;

GRANT ALL ON CADCLI TO KRDVELM8;
GRANT ALL ON TABEMPRESA TO KRDVELM8;
GRANT ALL ON ORGAO_PRESTACAO TO KRDVELM8;
GRANT ALL ON TABPODER TO KRDVELM8;
GRANT ALL ON TABORGAO TO KRDVELM8;
GRANT ALL ON TABUNIDADE TO KRDVELM8;
GRANT ALL ON TABCATEC TO KRDVELM8;
GRANT ALL ON TABPROGRAMA TO KRDVELM8;
GRANT ALL ON TABPROJATIV TO KRDVELM8;
GRANT ALL ON FONGRUPOTIPO TO KRDVELM8;
GRANT ALL ON FONGRUPO TO KRDVELM8;
GRANT ALL ON FONCODIGO TO KRDVELM8;
GRANT ALL ON PARAMORC TO KRDVELM8;
GRANT ALL ON DESORC TO KRDVELM8;
GRANT ALL ON DESDIS TO KRDVELM8;
GRANT ALL ON CADDECRETO TO KRDVELM8;
GRANT ALL ON DESALD TO KRDVELM8;
GRANT ALL ON VINGRUPO TO KRDVELM8;
GRANT ALL ON VINCODIGO TO KRDVELM8;
GRANT ALL ON DESCON TO KRDVELM8;
GRANT ALL ON EXTRA TO KRDVELM8;
GRANT ALL ON CONDIA_TCE TO KRDVELM8;
GRANT ALL ON TRANSFERENCIA TO KRDVELM8;
GRANT ALL ON TRANSFENTIDADE TO KRDVELM8;
GRANT ALL ON DESFOR TO KRDVELM8;
GRANT ALL ON RECTAB TO KRDVELM8;
GRANT ALL ON RECORC TO KRDVELM8;
GRANT ALL ON RECDIS TO KRDVELM8;
GRANT ALL ON RECEIT TO KRDVELM8;
GRANT ALL ON DESPES TO KRDVELM8;
GRANT ALL ON DESLIQ TO KRDVELM8;
GRANT ALL ON DESLIQ_ITEM TO KRDVELM8;
GRANT ALL ON DESSUB TO KRDVELM8;
GRANT ALL ON SUBORD TO KRDVELM8;
GRANT ALL ON RATEIO_PAGAMENTO TO KRDVELM8;
GRANT ALL ON DESCSUB TO KRDVELM8;
GRANT ALL ON NOTA TO KRDVELM8;
GRANT ALL ON CADLIC TO KRDVELM8;
GRANT ALL ON COMISSAO TO KRDVELM8;
GRANT ALL ON MEMBROS TO KRDVELM8;
GRANT ALL ON LICITCOMISS TO KRDVELM8;
GRANT ALL ON PROLIC TO KRDVELM8;
GRANT ALL ON CADEST TO KRDVELM8;
GRANT ALL ON CADPRO TO KRDVELM8;
GRANT ALL ON CADOBRA TO KRDVELM8;
GRANT ALL ON CONTRATOS TO KRDVELM8;
GRANT ALL ON CADRUA TO KRDVELM8;
GRANT ALL ON CADBAIRRO TO KRDVELM8;
GRANT ALL ON PT_CADPATD TO KRDVELM8;
GRANT ALL ON PT_CADPATS TO KRDVELM8;
GRANT ALL ON PT_CADPAT TO KRDVELM8;
GRANT ALL ON PT_MOVBEM TO KRDVELM8;
GRANT SELECT ON VIEWLIQ TO KRDVELM8;
GRANT SELECT ON VIEWLIQ_ITEM TO KRDVELM8;
GRANT SELECT ON VIEWVAPAG TO KRDVELM8;
GRANT EXECUTE ON PROCEDURE RECEITA_NIVEL TO KRDVELM8;
GRANT EXECUTE ON PROCEDURE SITUACAO TO KRDVELM8;
GRANT EXECUTE ON PROCEDURE VIEWVAPAG_ORDPG TO KRDVELM8;

GRANT ALL ON CADCLI TO ROLE RoleName;
GRANT ALL ON TABEMPRESA TO ROLE RoleName;
GRANT ALL ON ORGAO_PRESTACAO TO ROLE RoleName;
GRANT ALL ON TABPODER TO ROLE RoleName;
GRANT ALL ON TABORGAO TO ROLE RoleName;
GRANT ALL ON TABUNIDADE TO ROLE RoleName;
GRANT ALL ON TABCATEC TO ROLE RoleName;
GRANT ALL ON TABPROGRAMA TO ROLE RoleName;
GRANT ALL ON TABPROJATIV TO ROLE RoleName;
GRANT ALL ON FONGRUPOTIPO TO ROLE RoleName;
GRANT ALL ON FONGRUPO TO ROLE RoleName;
GRANT ALL ON FONCODIGO TO ROLE RoleName;
GRANT ALL ON PARAMORC TO ROLE RoleName;
GRANT ALL ON DESORC TO ROLE RoleName;
GRANT ALL ON DESDIS TO ROLE RoleName;
GRANT ALL ON CADDECRETO TO ROLE RoleName;
GRANT ALL ON DESALD TO ROLE RoleName;
GRANT ALL ON VINGRUPO TO ROLE RoleName;
GRANT ALL ON VINCODIGO TO ROLE RoleName;
GRANT ALL ON DESCON TO ROLE RoleName;
GRANT ALL ON EXTRA TO ROLE RoleName;
GRANT ALL ON CONDIA_TCE TO ROLE RoleName;
GRANT ALL ON TRANSFERENCIA TO ROLE RoleName;
GRANT ALL ON TRANSFENTIDADE TO ROLE RoleName;
GRANT ALL ON DESFOR TO ROLE RoleName;
GRANT ALL ON RECTAB TO ROLE RoleName;
GRANT ALL ON RECORC TO ROLE RoleName;
GRANT ALL ON RECDIS TO ROLE RoleName;
GRANT ALL ON RECEIT TO ROLE RoleName;
GRANT ALL ON DESPES TO ROLE RoleName;
GRANT ALL ON DESLIQ TO ROLE RoleName;
GRANT ALL ON DESLIQ_ITEM TO ROLE RoleName;
GRANT ALL ON DESSUB TO ROLE RoleName;
GRANT ALL ON SUBORD TO ROLE RoleName;
GRANT ALL ON RATEIO_PAGAMENTO TO ROLE RoleName;
GRANT ALL ON DESCSUB TO ROLE RoleName;
GRANT ALL ON NOTA TO ROLE RoleName;
GRANT ALL ON CADLIC TO ROLE RoleName;
GRANT ALL ON COMISSAO TO ROLE RoleName;
GRANT ALL ON MEMBROS TO ROLE RoleName;
GRANT ALL ON LICITCOMISS TO ROLE RoleName;
GRANT ALL ON PROLIC TO ROLE RoleName;
GRANT ALL ON CADEST TO ROLE RoleName;
GRANT ALL ON CADPRO TO ROLE RoleName;
GRANT ALL ON CADOBRA TO ROLE RoleName;
GRANT ALL ON CONTRATOS TO ROLE RoleName;
GRANT ALL ON CADRUA TO ROLE RoleName;
GRANT ALL ON CADBAIRRO TO ROLE RoleName;
GRANT ALL ON PT_CADPATD TO ROLE RoleName;
GRANT ALL ON PT_CADPATS TO ROLE RoleName;
GRANT ALL ON PT_CADPAT TO ROLE RoleName;
GRANT ALL ON PT_MOVBEM TO ROLE RoleName;
GRANT SELECT ON VIEWLIQ TO ROLE RoleName;
GRANT SELECT ON VIEWLIQ_ITEM TO ROLE RoleName;
GRANT SELECT ON VIEWVAPAG TO ROLE RoleName;
GRANT EXECUTE ON PROCEDURE RECEITA_NIVEL TO ROLE RoleName;
GRANT EXECUTE ON PROCEDURE SITUACAO TO ROLE RoleName;
GRANT EXECUTE ON PROCEDURE VIEWVAPAG_ORDPG TO ROLE RoleName;
