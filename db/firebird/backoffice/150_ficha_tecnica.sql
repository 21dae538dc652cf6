-- Technical sheets: the components (ID_PRODUTO_FILHO) of a product and the quantity
-- of each per unit of the product, and the stock change of one product.

CREATE TABLE FICHA_TECNICA (
  ID INTEGER NOT NULL,
  ID_PRODUTO INTEGER,
  DESCRICAO VARCHAR(100),
  ID_PRODUTO_FILHO INTEGER,
  QUANTIDADE DECIMAL(18,4),
  PRIMARY KEY (ID)
);

CREATE EXCEPTION PRODUTO_SEM_ESTOQUE 'Produto sem registro de estoque';

-- Adds PQTDE (negative: takes out) to the stock of product PID, dated PDATA; a
-- product without its stock row is refused.
SET TERM ^ ;

CREATE PROCEDURE ALTERA_QTDE_PRODUTO (PID INTEGER, PQTDE DECIMAL(18,4), PDATA TIMESTAMP) AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM PRODUTO WHERE ID = :PID)) THEN
    EXCEPTION PRODUTO_SEM_ESTOQUE;
  UPDATE PRODUTO SET QTD_ESTOQUE = COALESCE(QTD_ESTOQUE, 0) + :PQTDE, DATA_ESTOQUE = CAST(:PDATA AS DATE)
  WHERE ID = :PID;
END^

SET TERM ; ^
