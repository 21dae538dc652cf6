-- Batches and sizes of the back-office products, similar products, sellers, and
-- the stock table the till copies its product stock from.

-- Batches and sizes of a product (CODIGO of TBPRODUTO); QTDE the quantity in stock
-- of the batch.
CREATE TABLE TBGRADE (
  ID INTEGER NOT NULL,
  CODIGO VARCHAR(20),
  LOTE VARCHAR(50),
  VALIDADE DATE,
  TAMANHO VARCHAR(5),
  QTDE DECIMAL(18,4),
  FABRICACAO DATE,
  PRIMARY KEY (ID)
) ENGINE=InnoDB;

-- CODSIMILAR is a product similar to the product CODIGO.
CREATE TABLE TBSIMILARES (
  CODIGO VARCHAR(20) NOT NULL,
  CODSIMILAR VARCHAR(20) NOT NULL,
  PRIMARY KEY (CODIGO, CODSIMILAR)
) ENGINE=InnoDB;

-- Sellers.
CREATE TABLE TBVENDEDORES (
  ID INTEGER NOT NULL,
  NOME VARCHAR(60),
  PRIMARY KEY (ID)
) ENGINE=InnoDB;

-- Current stock of each product (ID as in the till's PRODUTO) and the day it last
-- changed.
CREATE TABLE PRODUTO (
  ID INTEGER NOT NULL,
  QTD_ESTOQUE DECIMAL(18,4),
  DATA_ESTOQUE DATE,
  PRIMARY KEY (ID)
) ENGINE=InnoDB;
