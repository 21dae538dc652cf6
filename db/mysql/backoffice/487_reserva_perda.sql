-- The meter losses of a station whose tills share this back office, each charged by one
-- till: a till that finds a stretch of nozzle ID_BICO's meter that no fueling holds, from
-- totaliser ENCERRANTE_INICIAL to ENCERRANTE_FINAL, holds it here by one insert before it
-- prints the loss's coupon, so that no other till charges it again. TERMINAL is that till
-- ("<terminal number>/<printer serial>"). A stretch starts where a fueling ended, or where
-- a stretch already held ended: two tills that find the same one collide on the key. The
-- row goes when the till's coupon for it was not printed.
CREATE TABLE RESERVA_PERDA (
  ID_BICO INTEGER NOT NULL,
  ENCERRANTE_INICIAL DECIMAL(18,3) NOT NULL,
  ENCERRANTE_FINAL DECIMAL(18,3) NOT NULL,
  TERMINAL VARCHAR(60) NOT NULL,
  DATA_RESERVA DATETIME,
  PRIMARY KEY (ID_BICO, ENCERRANTE_INICIAL)
);
