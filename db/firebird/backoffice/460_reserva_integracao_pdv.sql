-- Pre-sales and DAVs held by the till that sells them: TERMINAL_RESERVA names the till
-- ("<terminal number>/<printer serial>"), taken by one conditional update when the
-- till loads the document, so that two tills never sell the same one; released when
-- that sale is cancelled. Empty: no till holds it.
ALTER TABLE PRE_VENDA_CABECALHO ADD TERMINAL_RESERVA VARCHAR(60);
ALTER TABLE DAV_CABECALHO ADD TERMINAL_RESERVA VARCHAR(60);

-- The tills' sales already copied into the back office, one row per sale and kind of
-- copy, written in the same transaction as the copy, so that a till stopped before it
-- marked the sale copied never copies it twice: ETAPA "V" the integration of the sale
-- (cash book, payments, items and their stock), "E" the Redução Z's stock lowering of
-- its items. TERMINAL the till's number, SERIE_ECF its printer's serial, ID_VENDA the
-- sale's ID in the till's database, COO its coupon.
CREATE TABLE INTEGRACAO_VENDA_PDV (
  TERMINAL VARCHAR(10) NOT NULL,
  SERIE_ECF VARCHAR(20) NOT NULL,
  ID_VENDA INTEGER NOT NULL,
  ETAPA VARCHAR(1) NOT NULL,
  COO INTEGER,
  DATA_INTEGRACAO TIMESTAMP,
  PRIMARY KEY (TERMINAL, SERIE_ECF, ID_VENDA, ETAPA)
);
