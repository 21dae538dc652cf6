-- The coupon that sold what a station's till holds: a fueling (RESERVA_ABASTECIMENTO) or
-- a stretch of meter charged as loss (RESERVA_PERDA), written by that till once the
-- coupon is booked (its printer's serial, COO, date and time as the till stored them),
-- so that every till of the station writes that coupon into its fuelings' control file
-- (C2). Empty until the till booked it.
ALTER TABLE RESERVA_ABASTECIMENTO ADD COO INTEGER;
ALTER TABLE RESERVA_ABASTECIMENTO ADD DATA_ECF DATE;
ALTER TABLE RESERVA_ABASTECIMENTO ADD HORA_ECF TIME;
ALTER TABLE RESERVA_ABASTECIMENTO ADD ECF_SERIE VARCHAR(20);
ALTER TABLE RESERVA_PERDA ADD COO INTEGER;
ALTER TABLE RESERVA_PERDA ADD DATA_ECF DATE;
ALTER TABLE RESERVA_PERDA ADD HORA_ECF TIME;
ALTER TABLE RESERVA_PERDA ADD ECF_SERIE VARCHAR(20);
