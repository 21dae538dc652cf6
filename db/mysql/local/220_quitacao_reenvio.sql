-- The Redução Z day rows wait for the integration thread while INTEGRA is 0 (the
-- re-send of a date range sets it back to 0).
ALTER TABLE SINTEGRA_60M ADD INTEGRA INTEGER DEFAULT 0;

-- A customer's accounts to settle at the till (arrives filled; the till only reads it):
-- codclie the CLIENTE row's ID as text, quitado "N" while open, valorQ the amount
-- already deducted, dataq the settlement date as a number.
CREATE TABLE quitacao (
  id INTEGER NOT NULL AUTO_INCREMENT,
  codclie VARCHAR(30),
  compra DATE,
  vencimento DATE,
  valor DECIMAL(18,2),
  quitado VARCHAR(1),
  valorQ DECIMAL(18,2),
  operador VARCHAR(30),
  dataq NUMERIC(11,0),
  PRIMARY KEY (id)
) ENGINE=InnoDB;
