// Debian's Chromium, headless, driven by puppeteer-core: no sandbox only when
// running as root (Chromium refuses to start as root with one), no background
// network traffic, no GPU, and a fresh profile that is removed afterwards.
import puppeteer from 'puppeteer-core';
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';

// The browser named by NBL_CHROMIUM, else the first chromium on the PATH,
// else Debian's.
function findChromium() {
  if (process.env.NBL_CHROMIUM) return process.env.NBL_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    if (!dir) continue;
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = join(dir, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  return '/usr/bin/chromium';
}

export const CHROMIUM = findChromium();

export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'nbl-chromium-'));
  const args = [
    '--disable-background-networking',
    '--disable-gpu',
    '--disable-dev-shm-usage',
    '--no-first-run',
    '--no-default-browser-check',
    `--user-data-dir=${profile}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args,
    userDataDir: profile,
  });
  const close = async () => {
    try {
      await browser.close();
    } finally {
      rmSync(profile, { recursive: true, force: true });
    }
  };
  return { browser, close };
}

// A page that records console errors, failed loads and every request that
// is not for a file: or data: address.
export async function openPage(browser, url, width = 1280, height = 900) {
  const page = await browser.newPage();
  await page.setViewport({ width, height });
  const problems = [];
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()}`));
  page.on('request', (r) => {
    const u = r.url();
    if (!u.startsWith('file:') && !u.startsWith('data:') && !u.startsWith('blob:')) problems.push(`network request: ${u}`);
  });
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => document.body.classList.contains('ready') || document.getElementById('status').textContent.startsWith('The calculator did not'), { timeout: 30000 });
  return { page, problems };
}
