-- The fuelings of a station whose pump automation writes each fueling into the database
-- of every till that may sell it: the till that takes a fueling on a coupon holds it here
-- first, by one insert, so that no other till sells it. CHAVE the fueling as every till's
-- copy reads ("<nozzle id>;<the automation's number>;<day yyyy-mm-dd>;<time hh:mm:ss>;
-- <litres>;<final totaliser>"), TERMINAL the till that holds it ("<terminal number>/
-- <printer serial>"); the row goes when that till gives the fueling back unsold.
CREATE TABLE RESERVA_ABASTECIMENTO (
  CHAVE VARCHAR(120) NOT NULL,
  TERMINAL VARCHAR(60) NOT NULL,
  DATA_RESERVA DATETIME,
  PRIMARY KEY (CHAVE)
);
