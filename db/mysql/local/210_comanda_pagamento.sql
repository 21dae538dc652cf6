-- Restaurant tabs as the payment screen reads them for the coupon footer: whether the
-- tab's bill was checked and the printer, report counter (CR) and COO of that check
-- document; and the one-row counter of the order tickets printed on the coupon.
ALTER TABLE COMANDA_CABECALHO
  ADD CONFERIDO VARCHAR(1),
  ADD NECF INTEGER,
  ADD CR INTEGER;

CREATE TABLE COMANDA_CONFIGURACAO (
  ID INTEGER NOT NULL,
  SENHA_PEDIDO_PDV VARCHAR(1),
  SENHA_PEDIDO VARCHAR(10),
  SENHA_AUTO VARCHAR(1),
  PRIMARY KEY (ID)
);
