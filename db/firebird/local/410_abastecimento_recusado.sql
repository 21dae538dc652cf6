-- Fuel station: why a pending fueling is set aside ("Recusado"): a nozzle the till
-- does not know, a volume, value or price it cannot sell, or a value that is not its
-- volume times its price; empty while the fueling can be sold.
ALTER TABLE ABASTECIMENTO ADD MOTIVO_RECUSA VARCHAR(100);
