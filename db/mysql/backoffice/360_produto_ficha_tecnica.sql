-- The GTIN and the name of the back-office products, written in the technical
-- production index beside the technical sheets.
ALTER TABLE PRODUTO ADD GTIN VARCHAR(14);
ALTER TABLE PRODUTO ADD NOME VARCHAR(100);
