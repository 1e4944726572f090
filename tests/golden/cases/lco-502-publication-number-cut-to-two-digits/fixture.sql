SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE I INTEGER = 1;
BEGIN
  WHILE (I <= 101) DO
  BEGIN
    INSERT INTO CADLIC (NUMLIC, MODLIC, DISCR7, DISCR, VALOR, DATAE, DTHOM, DTADJ, TIPOPUBL, NOMPUBL, DTPUB)
      VALUES ('PP ' || LPAD(:I, 3, '0') || '/2015', 'PP01', 'Menor Preco Unitario', 'Aquisição de material', 1000,
              '2015-03-02', '2015-03-20', '2015-03-19', 'Diário Oficial do Município', 'Diário Oficial do Município', '2015-03-03');
    I = I + 1;
  END
END^
SET TERM ; ^
