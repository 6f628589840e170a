// placeholder until the FLIC writer lands
