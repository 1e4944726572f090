-- The host client (exercise 2015, revenue unit 0201), its opening entry and
-- two entities: the Prefeitura (1, power 01) and the Câmara (2, power 02).
INSERT INTO CADCLI (CGC, CLNT1, MEXER, CID, PRE, TCECE_REC)
  VALUES ('11.111.111/0001-11', 'PREFEITURA MUNICIPAL DE SÃO BENTO', 2015, 'São Bento', 'José da Silva', '0201');
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, TIPO_TCE, CODMUNTCE, PODER) VALUES (1, 'Prefeitura', 1, 2, 57, '01');
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, TIPO_TCE, CODMUNTCE, PODER) VALUES (2, 'Câmara Municipal', 2, 1, 57, '02');
INSERT INTO CONDIA_TCE (NLANC, EMPRESA, DTLAN, IE, BALCO, DC, VALOR) VALUES (1, 1, '2015-01-01', 1, '2111', 'C', 100);
