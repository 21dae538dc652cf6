-- What the technical-sheet screens show of the back-office products: GTIN, name,
-- unit (an ID of the units the till loads) and sale price.
ALTER TABLE PRODUTO ADD GTIN VARCHAR(14);
ALTER TABLE PRODUTO ADD NOME VARCHAR(100);
ALTER TABLE PRODUTO ADD ID_UNIDADE_PRODUTO INTEGER;
ALTER TABLE PRODUTO ADD VALOR_VENDA DECIMAL(18,4);
